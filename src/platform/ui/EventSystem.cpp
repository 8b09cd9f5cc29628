#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/input/Bindings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiLayout.h"

namespace engine {
namespace {

struct State {
    Ref<GameObject> pressed;
    Ref<GameObject> dragging;
    Ref<GameObject> selected;
    Ref<InputField> editing;
    TextEdit edit;
    bool highlight = false;
    bool shift = false, ctrl = false;
    std::string clipboard;
};
State& st() {
    static State s;
    return s;
}

bool isInside(const GameObject* o, const GameObject* scope) {
    if (!scope) return true;
    for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == scope) return true;
    return false;
}

// The object of the topmost open modal dialog in the layout: only what lies inside it takes input.
GameObject* modalScope(const std::vector<LaidOutWidget>& layout) {
    for (auto it = layout.rbegin(); it != layout.rend(); ++it)
        if (auto* d = it->object->getComponent<Dialog>(); d && d->modal && d->isActiveAndEnabled())
            return it->object;
    return nullptr;
}

// The button around a button ("Hint" areas that take the taps on a buy button that is switched off).
Button* outerButton(const GameObject& o) {
    if (!o.getComponent<Button>()) return nullptr;
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        if (auto* b = t->gameObject().getComponent<Button>()) return b;
    return nullptr;
}

bool hasMethod(const GameObject& o, const char* method) {
    for (auto& c : o.components())
        if (c->typeInfo() && c->typeInfo()->method(method)) return true;
    return false;
}

// Held controls (pedals, nitro) take "Press" and "Release": any component of the object that offers them.
void callOnObject(GameObject* o, const char* method) {
    if (!o) return;
    for (auto& c : o->components()) {
        const TypeInfo* t = c->typeInfo();
        const MethodInfo* m = t ? t->method(method) : nullptr;
        if (m && m->arity == 0 && c->isActiveAndEnabled()) m->invoke(t->fromComponent(c.get()), {});
    }
}

template <class T> T* handlerUp(GameObject* o) {
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
}

bool isTarget(const GameObject& o) {
    auto* img = o.getComponent<Image>();
    auto* txt = o.getComponent<Text>();
    return (img && img->raycastTarget && img->isActiveAndEnabled()) || (txt && txt->raycastTarget) ||
           o.getComponent<Button>() || o.getComponent<Toggle>() || o.getComponent<Slider>() ||
           o.getComponent<InputField>() || o.getComponent<ColorPicker>() ||
           (!o.components().empty() && hasMethod(o, "Press"));
}

GameObject* hit(const std::vector<LaidOutWidget>& layout, Vec2 p, const GameObject* scope) {
    for (auto it = layout.rbegin(); it != layout.rend(); ++it) {
        GameObject* o = it->object;
        if (!o->activeInHierarchy() || !it->rect.contains(p) || !isInside(o, scope) || !isTarget(*o))
            continue;
        // A button inside an interactable button gives way to it: inner buttons only take the taps on a
        // button that is switched off.
        if (Button* outer = outerButton(*o); outer && outer->interactable && outer->isActiveAndEnabled())
            return &outer->gameObject();
        return o;
    }
    return nullptr;
}

// What keys can move to: interactable buttons, toggles, sliders and fields.
bool navigable(const GameObject& o) {
    if (auto* b = o.getComponent<Button>(); b && b->isActiveAndEnabled()) {
        if (Button* outer = outerButton(o); outer && outer->isActiveAndEnabled() && outer->interactable)
            return false;
        return b->interactable;
    }
    if (auto* t = o.getComponent<Toggle>(); t && t->isActiveAndEnabled()) return t->interactable;
    if (auto* s = o.getComponent<Slider>(); s && s->isActiveAndEnabled()) return s->interactable;
    if (auto* f = o.getComponent<InputField>(); f && f->isActiveAndEnabled()) return f->interactable;
    return false;
}

struct Candidate {
    GameObject* object;
    ScreenRect rect;
};

// The controls a player can reach: navigable, and the one a press at their centre lands on (not hidden
// behind a panel drawn over them). Reused between key presses: no allocation once the storage has grown.
std::vector<Candidate>& candidates(const std::vector<LaidOutWidget>& layout, const GameObject* scope) {
    static std::vector<Candidate> list;
    list.clear();
    for (const auto& d : layout)
        if (d.rect.w > 1 && d.rect.h > 1 && isInside(d.object, scope) && navigable(*d.object) &&
            hit(layout, d.rect.centre(), scope) == d.object)
            list.push_back({d.object, d.rect});
    return list;
}

// The candidate nearest in a direction: distance along it, plus twice the distance across it; those within
// about 60 degrees of the direction first, the rest of that half of the screen only when none is.
GameObject* neighbour(const std::vector<Candidate>& list, const ScreenRect& from, Vec2 dir) {
    GameObject* best[2] = {nullptr, nullptr};
    float bestScore[2] = {0, 0};
    const Vec2 c = from.centre();
    for (const auto& k : list) {
        const Vec2 d = k.rect.centre() - c;
        const float along = d.x * dir.x + d.y * dir.y;
        if (along <= 1.0f) continue;
        const float across = std::fabs(d.x * dir.y - d.y * dir.x);
        const float score = along + 2.0f * across;
        const int wide = across > along * 1.7f ? 1 : 0;
        if (!best[wide] || score < bestScore[wide]) best[wide] = k.object, bestScore[wide] = score;
    }
    return best[0] ? best[0] : best[1];
}

// A field taken for editing has its text selected, so that typing replaces it (a full plate field would
// otherwise take nothing) and an arrow key keeps it.
void beginEdit(InputField& f) {
    st().editing.reset(&f);
    st().edit.begin(f.text(), f.characterLimit > 0 ? static_cast<size_t>(f.characterLimit) : 0);
    st().edit.selectAll();
}

// While editing, the field's label shows what is typed.
void showEdit() {
    if (InputField* f = st().editing.get(); f && f->textComponent) f->textComponent->text = st().edit.text();
}

void cancelEdit() {
    InputField* f = st().editing.get();
    st().editing.reset();
    if (f && f->textComponent) f->textComponent->text = f->text();
}

void activate(GameObject& o) {
    if (auto* b = o.getComponent<Button>(); b && b->interactable) b->click();
    if (auto* t = o.getComponent<Toggle>(); t && t->interactable) t->setIsOn(!t->isOn());
    if (auto* f = o.getComponent<InputField>(); f && f->interactable && f->isActiveAndEnabled())
        beginEdit(*f);
}

bool escape() {
    if (st().editing) {
        cancelEdit();
        return true;
    }
    if (Dialog* d = EventSystem::topDialog()) {
        d->Close();
        return true;
    }
    if (auto* a = World::instance().findComponent<EscapeAction>(); a && a->isActiveAndEnabled()) {
        a->onEscape.invoke();
        return true;
    }
    return false;
}

bool editKey(std::string_view k) {
    TextEdit& e = st().edit;
    const bool shift = st().shift;
    if (k == "return" || k == "keypad enter") return EventSystem::commitEdit();
    if (k == "escape") return escape();
    if (k == "backspace")
        e.backspace();
    else if (k == "delete")
        e.erase();
    else if (k == "left")
        e.left(shift);
    else if (k == "right")
        e.right(shift);
    else if (k == "home")
        e.home(shift);
    else if (k == "end")
        e.end(shift);
    else if (st().ctrl && k == "a")
        e.selectAll();
    else if (st().ctrl && k == "c")
        st().clipboard = e.selected();
    else if (st().ctrl && k == "x") {
        st().clipboard = e.selected();
        e.erase();
    } else if (st().ctrl && k == "v")
        e.insert(st().clipboard);
    else if (k == "tab" || k == "up" || k == "down") {
        EventSystem::commitEdit();
        return false; // and move on
    } else
        return true; // other keys belong to the field while it is edited (letters come as text)
    showEdit();
    return true;
}

} // namespace

bool EventSystem::pointerDown(Vec2 p) {
    const auto& layout = UiLayout::compute();
    const GameObject* scope = modalScope(layout);
    GameObject* o = hit(layout, p, scope);
    if (st().editing && (!o || o != &st().editing->gameObject())) commitEdit();
    if (!o) return scope != nullptr; // an open modal dialog takes the press, on nothing
    st().pressed.reset(o);
    st().highlight = false;
    if (navigable(*o)) st().selected.reset(o);
    callOnObject(o, "Press");
    if (auto* s = handlerUp<Slider>(o); s && s->interactable) {
        st().dragging.reset(&s->gameObject());
        pointerMove(p);
    }
    if (auto* c = o->getComponent<ColorPicker>(); c && c->interactable) {
        st().dragging.reset(o);
        pointerMove(p);
    }
    if (auto* f = handlerUp<InputField>(o); f && f->interactable && st().editing.get() != f) {
        beginEdit(*f);
        showEdit();
    }
    return true;
}

bool EventSystem::pointerMove(Vec2 p) {
    GameObject* o = st().dragging.get();
    if (!o) return static_cast<bool>(st().pressed);
    ScreenRect r;
    if (!UiLayout::rectOf(*o, r) || r.w <= 0 || r.h <= 0) return true;
    const float u = std::clamp((p.x - r.x) / r.w, 0.0f, 1.0f);
    if (auto* s = o->getComponent<Slider>()) s->setValue(s->minValue + (s->maxValue - s->minValue) * u);
    if (auto* picker = o->getComponent<ColorPicker>())
        picker->Pick(u, std::clamp((p.y - r.y) / r.h, 0.0f, 1.0f));
    return true;
}

bool EventSystem::pointerUp(Vec2 p) {
    GameObject* was = st().pressed.get();
    const bool took = was || st().dragging;
    callOnObject(was, "Release");
    const auto& layout = UiLayout::compute();
    GameObject* o = hit(layout, p, modalScope(layout));
    st().pressed.reset();
    st().dragging.reset();
    if (was && o == was) {
        // A button and a toggle on the same control both answer: the quality choice shows at once.
        Button* b = handlerUp<Button>(o);
        Toggle* t = handlerUp<Toggle>(o);
        if (b && !b->interactable) b = nullptr;
        if (b) b->click();
        if (t && t->interactable && t->isActiveAndEnabled() &&
            (!b || isInside(&b->gameObject(), &t->gameObject())))
            t->setIsOn(!t->isOn());
    }
    return took;
}

bool EventSystem::pointerCaptured() {
    return static_cast<bool>(st().pressed) || static_cast<bool>(st().dragging);
}

bool EventSystem::key(std::string_view k, bool down) {
    if (k == "left shift" || k == "right shift") st().shift = down;
    if (k == "left ctrl" || k == "right ctrl") st().ctrl = down;
    if (!down) return false;
    if (Bindings::offer(k)) return true; // the controls settings wait for a key
    if (st().editing) {
        if (!st().editing->isActiveAndEnabled())
            cancelEdit();
        else if (editKey(k))
            return true;
        else if (st().editing)
            return false;
    }
    if (k == "escape") return escape();
    const bool move = k == "up" || k == "down" || k == "left" || k == "right" || k == "tab";
    const bool press = k == "return" || k == "keypad enter" || k == "space";
    if (!move && !press) return false;
    const auto& layout = UiLayout::compute();
    const GameObject* scope = modalScope(layout);
    // In a drive scene (it has an Escape action) the keys steer the car unless a modal dialog is open.
    if (!scope) {
        auto* a = World::instance().findComponent<EscapeAction>();
        if (a && a->isActiveAndEnabled()) return false;
    }
    auto& list = candidates(layout, scope);
    if (list.empty()) return false;
    GameObject* cur = st().selected.get();
    const Candidate* at = nullptr;
    for (const auto& c : list)
        if (c.object == cur) at = &c;
    if (press) {
        if (!at) return false;
        st().highlight = true;
        activate(*cur);
        if (st().editing) showEdit();
        return true;
    }
    st().highlight = true;
    if (!at) {
        // The first move picks the top-left control of the topmost open dialog (a panel just opened), or of
        // the screen when none is open.
        const Dialog* top = EventSystem::topDialog();
        const GameObject* within = top ? &top->gameObject() : nullptr;
        const Candidate* first = nullptr;
        for (const auto& c : list) {
            if (within && !isInside(c.object, within)) continue;
            if (!first || c.rect.y + c.rect.h > first->rect.y + first->rect.h + 1 ||
                (std::fabs(c.rect.y + c.rect.h - first->rect.y - first->rect.h) <= 1 &&
                 c.rect.x < first->rect.x))
                first = &c;
        }
        if (!first) first = &list.front();
        st().selected.reset(first->object);
        return true;
    }
    if (auto* s = cur->getComponent<Slider>(); s && (k == "left" || k == "right")) {
        const float range = s->maxValue - s->minValue;
        const float step = s->wholeNumbers ? 1.0f : range / 10.0f;
        s->setValue(s->value() + (k == "left" ? -step : step));
        return true;
    }
    GameObject* next = nullptr;
    if (k == "tab") {
        const size_t i = static_cast<size_t>(at - list.data());
        const size_t n = list.size();
        next = list[st().shift ? (i + n - 1) % n : (i + 1) % n].object;
    } else {
        const Vec2 dir = k == "up"     ? Vec2{0, 1}
                         : k == "down" ? Vec2{0, -1}
                         : k == "left" ? Vec2{-1, 0}
                                       : Vec2{1, 0};
        next = neighbour(list, at->rect, dir);
    }
    if (next) st().selected.reset(next);
    return true;
}

bool EventSystem::text(std::string_view utf8) {
    if (!st().editing) return false;
    st().edit.insert(utf8);
    showEdit();
    return true;
}

void EventSystem::beginEditing(InputField& f) {
    if (!f.interactable || !f.isActiveAndEnabled()) return;
    if (st().editing && st().editing.get() != &f) commitEdit();
    st().selected.reset(&f.gameObject());
    beginEdit(f);
    showEdit();
}

bool EventSystem::commitEdit() {
    InputField* f = st().editing.get();
    if (!f) return false;
    st().editing.reset();
    f->setText(st().edit.text());
    return true;
}

GameObject* EventSystem::selected() {
    GameObject* o = st().selected.get();
    return o && o->activeInHierarchy() ? o : nullptr;
}
bool EventSystem::highlightSelected() {
    return st().highlight && selected();
}
void EventSystem::select(GameObject* o) {
    st().selected.reset(o);
    st().highlight = o != nullptr;
}
InputField* EventSystem::editing() {
    return st().editing.get();
}
const TextEdit& EventSystem::edit() {
    return st().edit;
}
GameObject* EventSystem::pressed() {
    return st().pressed.get();
}
std::string& EventSystem::clipboard() {
    return st().clipboard;
}

void EventSystem::reachableControls(std::vector<GameObject*>& out) {
    out.clear();
    const auto& layout = UiLayout::compute();
    for (const auto& c : candidates(layout, modalScope(layout)))
        out.push_back(c.object);
}

Dialog* EventSystem::topDialog() {
    const auto& layout = UiLayout::compute();
    for (auto it = layout.rbegin(); it != layout.rend(); ++it)
        if (auto* d = it->object->getComponent<Dialog>(); d && d->isActiveAndEnabled()) return d;
    return nullptr;
}

void EventSystem::reset() {
    State& s = st();
    s.pressed.reset();
    s.dragging.reset();
    s.selected.reset();
    s.editing.reset();
    s.highlight = s.shift = s.ctrl = false;
}

} // namespace engine
