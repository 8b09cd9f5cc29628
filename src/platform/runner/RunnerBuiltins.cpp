// The runner's own commands, one entry each in the command table (RunnerCommands.h). docs/scenarios.md
// describes them.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/core/FieldTraits.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/runner/FieldPath.h"
#include "platform/runner/RunnerCommands.h"
#include "platform/runner/RunnerConditions.h"
#include "platform/runner/ScenarioRunner.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace engine {
namespace {

using Out = CommandOutcome;

bool parseDouble(const std::string& s, double& out) {
    return detail::parseNumber(s, out);
}

// A number argument that fits T: nan, inf, a fraction for a whole-number type and anything outside T's
// range are refused.
template <class T> bool numberArg(const std::string& s, T& out) {
    // Going through double loses nothing before the range test, since every 32-bit whole number
    // and every float has an exact double.
    double d;
    return parseDouble(s, d) && numberFits(d, out);
}

// Counts of frames, whether given as such or as seconds.
constexpr double kMaxFrames = 2147483647;

// Words are matched exactly, so "True" and "1" are refused. out is written only on success.
bool parseBool(const std::string& s, bool& out) {
    if (s == "true" || s == "on") return out = true, true;
    if (s == "false" || s == "off") return out = false, true;
    return false;
}

// Fills the message and gives the outcome in one return. Unusable marks a command that cannot be
// carried out as written, including a scene that will not load.
Out unusable(std::string& message, std::string text) {
    message = std::move(text);
    return Out::Unusable;
}

// The counterpart for a well-formed command whose object, component or condition turns out to be
// missing or untrue.
Out failed(std::string& message, std::string text) {
    message = std::move(text);
    return Out::Failed;
}

// The widget a path names: an object path, or a field path that reaches the object or component.
template <class W> W* widgetAt(const std::string& path, std::string& error) {
    GameObject* o = nullptr;
    // Without a '#' the text is taken whole as an object path, so no property is split off at a
    // dot.
    if (path.find('#') == std::string::npos) {
        o = World::instance().findPath(path);
        if (!o) {
            error = "no object '" + path + "'";
            return nullptr;
        }
    } else {
        PathResult r = FieldPath::read(path);
        if (!r.ok) {
            error = r.error;
            return nullptr;
        }
        if (r.value.kind == Value::Kind::Component && r.value.component) {
            // A path that reaches the wanted widget itself returns exactly that one, which matters
            // when an object carries several. Any other component only leads to its object, which
            // is then searched.
            if (auto* w = dynamic_cast<W*>(r.value.component)) return w;
            o = &r.value.component->gameObject();
        } else if (r.value.kind == Value::Kind::Object) {
            o = r.value.object;
        }
        // Reached with null by an empty object reference and by values such as numbers or text.
        if (!o) {
            error = path + " names no object";
            return nullptr;
        }
    }
    W* w = o->getComponent<W>();
    if (!w) error = "no widget of that kind on '" + o->name() + "'";
    return w;
}

// Prints one line per object and then its children, two spaces deeper per level. "(inactive)"
// follows the object's own flag, so a child of an inactive parent is listed without the mark
// unless it is switched off itself.
void dumpObject(const GameObject& o, int depth) {
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += o.name();
    if (!o.activeSelf()) line += " (inactive)";
    if (o.tag() != "Untagged") line += " [" + o.tag() + "]";
    for (auto& c : o.components())
        line += " #" + std::string(c->typeName());
    std::printf("%s\n", line.c_str());
    for (auto* ch : o.transform().children())
        dumpObject(ch->gameObject(), depth + 1);
}

Out seed(ScenarioRunner&, const CommandArgs& a, std::string& message) {
    uint32_t n = 0;
    // The unsigned type sets the limits: "-1" and "1.5" are refused rather than converted.
    if (!numberArg(a[0], n)) return unusable(message, "seed takes " + numberRange<uint32_t>());
    Random::seed(n);
    return Out::Ok;
}

Out prefs(ScenarioRunner&, const CommandArgs& a, std::string& message) {
    const char* usage = "prefs set KEY int|float|string VALUE";
    if (a[0] != "set") return unusable(message, usage);
    auto& store = PrefsStore::instance();
    int32_t i = 0;
    float f = 0;
    // The number is parsed inside the condition, so a bad one falls through to the branch that
    // names the range for that type, and an unknown type falls further to the usage text. Nothing
    // is stored in either case.
    if (a[2] == "string")
        store.setString(a[1], a[3]);
    else if (a[2] == "int" && numberArg(a[3], i))
        store.setInt(a[1], i);
    else if (a[2] == "float" && numberArg(a[3], f))
        store.setFloat(a[1], f);
    else if (a[2] == "int" || a[2] == "float")
        return unusable(message, "prefs set KEY " + a[2] + " takes " +
                                     (a[2] == "int" ? numberRange<int32_t>() : numberRange<float>()));
    else
        return unusable(message, usage);
    return Out::Ok;
}

Out start(ScenarioRunner& runner, const CommandArgs& a, std::string& message) {
    // This command boots the game itself, so the table does not ask for a boot beforehand; without
    // an argument it uses the game's first scene.
    std::string scene = a.empty() ? GameLoop::firstScene() : a[0];
    if (!runner.boot(scene)) return unusable(message, "cannot start at scene '" + scene + "'");
    return Out::Ok;
}

Out load(ScenarioRunner&, const CommandArgs& a, std::string& message) {
    if (!World::instance().loadSceneNow(a[0])) return unusable(message, "cannot load scene '" + a[0] + "'");
    return Out::Ok;
}

Out frames(ScenarioRunner& runner, const CommandArgs& a, std::string& message) {
    int32_t n = 0;
    // The upper limit comes from int32_t and only the lower one is tested here. Zero is accepted
    // and passes 0 to advance.
    if (!numberArg(a[0], n) || n < 0)
        return unusable(message, "frames takes a whole number from 0 to 2147483647");
    runner.advance(n);
    return Out::Ok;
}

Out run(ScenarioRunner& runner, const CommandArgs& a, std::string& message) {
    double d;
    // The range is checked on the double before the cast, so the conversion to long below cannot
    // overflow.
    if (!parseDouble(a[0], d) || d < 0 || std::ceil(d / runner.frameSeconds() - 1e-9) > kMaxFrames)
        return unusable(message, "run takes seconds from 0 to 2147483647 frames' worth");
    // Time is rounded up to whole frames: at 0.02 s a frame, 0.05 s is 2.5 and becomes 3. Taking
    // off 1e-9 keeps rounding noise from adding a frame, so a quotient of 7.000000000000001 stays
    // 7.
    runner.advance(static_cast<long>(std::ceil(d / runner.frameSeconds() - 1e-9)));
    return Out::Ok;
}

Out until(ScenarioRunner& runner, const CommandArgs& a, std::string& message) {
    CommandArgs cond = a;
    // Seconds to wait when the command gives no timeout of its own.
    double timeout = 60;
    // A trailing number after a complete condition is the timeout.
    if (cond.size() == conditionLength(cond[0]) + 1) {
        if (!parseDouble(cond.back(), timeout) || timeout < 0 || timeout / runner.frameSeconds() > kMaxFrames)
            return unusable(message, "the timeout is seconds from 0 to 2147483647 frames' worth");
        // The timeout must be gone before the condition is evaluated, as evaluateCondition expects
        // the condition's words alone.
        cond.pop_back();
    }
    std::string actual, error;
    double begin = Time::unscaledTime();
    while (true) {
        // The test comes before the time check and before any frame is advanced. A condition that
        // already holds costs no frame, a timeout of 0 tests once, and the state after the last
        // frame is still looked at.
        auto held = evaluateCondition(cond, actual, error);
        // An empty result means the condition cannot be evaluated, so the command ends at once
        // instead of waiting out the timeout.
        if (!held) return unusable(message, error);
        if (*held) return Out::Passed;
        if (Time::unscaledTime() - begin >= timeout || runner.stopped()) break;
        runner.advance(1);
    }
    return failed(message, "not true after " + a.back() + " s; last value: " + actual);
}

// Tests the condition once, as things stand, without advancing a frame; until is the command that
// waits.
Out expect(ScenarioRunner&, const CommandArgs& a, std::string& message) {
    std::string actual, error;
    auto held = evaluateCondition(a, actual, error);
    if (!held) return unusable(message, error);
    if (*held) return Out::Passed;
    return failed(message, "actual: " + actual);
}

Out click(ScenarioRunner&, const CommandArgs& a, std::string& message) {
    std::string error;
    auto* b = widgetAt<Button>(a[0], error);
    if (!b) return failed(message, error);
    // Goes straight to the button, without the pointer or the hit test that the mouse command
    // uses.
    b->click();
    return Out::Ok;
}

Out call(ScenarioRunner&, const CommandArgs& a, std::string& message) {
    // The last dot separates the method from the path: "Shop#CustomStore.Buy" gives
    // "Shop#CustomStore" and "Buy". Earlier dots stay in the path, so a call can go through a
    // reference to another component.
    size_t dot = a[0].rfind('.');
    if (dot == std::string::npos || a[0].find('#') == std::string::npos)
        return unusable(message, "call PATH#Component.Method [ARGS...]");
    PathResult r = FieldPath::read(a[0].substr(0, dot));
    std::string method = a[0].substr(dot + 1);
    if (!r.ok) return failed(message, r.error);
    Component* c = r.value.kind == Value::Kind::Component ? r.value.component : nullptr;
    if (!c || !c->typeInfo()) return failed(message, a[0].substr(0, dot) + " names no component");
    const MethodInfo* m = c->typeInfo()->method(method);
    if (!m) return failed(message, std::string(c->typeName()) + " has no operation " + method);
    std::vector<Value> args;
    for (size_t i = 1; i < a.size(); ++i)
        args.push_back(Value::ofString(a[i]));
    // The count is checked before invoke, so a method is not entered with too few or too many
    // arguments.
    if (args.size() != m->arity)
        return unusable(message, method + " takes " + std::to_string(m->arity) + " argument(s)");
    // The arguments go in as text. One that does not convert is reported through a marker string
    // in the result; the marker is written as two literals because the letters after \x01 are hex
    // digits and would otherwise join the escape.
    Value result = m->invoke(c->typeInfo()->fromComponent(c), args);
    if (result.kind == Value::Kind::String && result.s == "\x01"
                                                          "bad-argument")
        return unusable(message, "an argument does not fit " + method);
    return Out::Ok;
}

Out set(ScenarioRunner&, const CommandArgs& a, std::string& message) {
    std::string error;
    // Must start as false, since write only ever sets it to true. It separates text that does not
    // fit (Unusable) from a path that leads nowhere (Failed).
    bool unfit = false;
    if (!FieldPath::write(a[0], a[1], error, &unfit))
        return unfit ? unusable(message, error) : failed(message, error);
    return Out::Ok;
}

Out type(ScenarioRunner&, const CommandArgs& a, std::string& message) {
    std::string error;
    auto* f = widgetAt<InputField>(a[0], error);
    if (!f) return failed(message, error);
    // A field that is disabled or not interactable keeps its text, and the command still counts as
    // Ok; a scenario that cares must check the text afterwards.
    if (f->interactable && f->isActiveAndEnabled()) f->setText(a[1]);
    return Out::Ok;
}

Out slide(ScenarioRunner&, const CommandArgs& a, std::string& message) {
    std::string error;
    auto* s = widgetAt<Slider>(a[0], error);
    if (!s) return failed(message, error);
    float value = 0;
    // Parsed after the widget is found, so a missing slider is reported as Failed even when the
    // number is bad as well.
    if (!numberArg(a[1], value)) return unusable(message, "slide PATH VALUE");
    if (s->interactable && s->isActiveAndEnabled()) s->setValue(value);
    return Out::Ok;
}

Out toggle(ScenarioRunner&, const CommandArgs& a, std::string& message) {
    std::string error;
    auto* t = widgetAt<Toggle>(a[0], error);
    if (!t) return failed(message, error);
    bool on;
    if (!parseBool(a[1], on)) return unusable(message, "toggle PATH on|off");
    // Passes the wanted state instead of flipping the present one, so repeating "on" asks for on
    // again. As with type and slide, a widget that cannot be used is skipped without an error.
    if (t->interactable && t->isActiveAndEnabled()) t->setIsOn(on);
    return Out::Ok;
}

Out axis(ScenarioRunner&, const CommandArgs& a, std::string& message) {
    float value = 0;
    if (!numberArg(a[1], value)) return unusable(message, "axis NAME VALUE");
    Input::setAxis(a[0], value);
    return Out::Ok;
}

// down becomes false for "up" and for any other word alike; only the return value tells them
// apart, so callers use down after a true result.
bool parseDownUp(const std::string& s, bool& down) {
    down = s == "down";
    return down || s == "up";
}

Out button(ScenarioRunner&, const CommandArgs& a, std::string& message) {
    bool down;
    if (!parseDownUp(a[1], down)) return unusable(message, "button NAME down|up");
    Input::setButton(a[0], down);
    return Out::Ok;
}

// A press taken by a widget stops there, but a release is also passed to Input every time.
// Otherwise a key the game saw go down could stay held if a widget took its release.
Out key(ScenarioRunner&, const CommandArgs& a, std::string& message) {
    bool down;
    if (!parseDownUp(a[1], down)) return unusable(message, "key NAME down|up");
    // Key names are lower case, as the window gives them: "key R" is the key r.
    std::string name = a[0];
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // The widgets first, as in the window (menus, the field being edited, Escape); a key they take is not
    // the game's.
    if (!EventSystem::key(name, down) || !down) Input::setKey(name, down);
    return Out::Ok;
}

// Where `pointer` last put the pointer, for the widgets (the game's copy is not moved during a press on
// one).
Vec2 pointerAt;

Out pointer(ScenarioRunner&, const CommandArgs& a, std::string& message) {
    float x = 0, y = 0;
    if (!numberArg(a[0], x) || !numberArg(a[1], y)) return unusable(message, "pointer X Y");
    // Remembered in either case, because a later mouse command presses and releases at this place.
    pointerAt = {x, y};
    // A press held on a widget drags it (a slider, the colour field); the game does not see the pointer move.
    if (EventSystem::pointerCaptured())
        EventSystem::pointerMove(pointerAt);
    else
        Input::setPointer(pointerAt);
    return Out::Ok;
}

Out mouse(ScenarioRunner&, const CommandArgs& a, std::string& message) {
    // The wheel is handled first because its second argument is a number and not down or up.
    if (a[0] == "wheel" || a[0] == "scroll") {
        float delta = 0;
        if (!numberArg(a[1], delta)) return unusable(message, "mouse wheel DELTA");
        Input::addScroll(delta);
        return Out::Ok;
    }
    int b = a[0] == "left" ? 0 : a[0] == "right" ? 1 : a[0] == "middle" ? 2 : -1;
    // Buttons may also be given as 0, 1 or 2. A failed parse puts b back to -1 so that the range
    // check below refuses it.
    if (b < 0 && !numberArg(a[0], b)) b = -1;
    bool down;
    if (b < 0 || b > 2 || !parseDownUp(a[1], down)) return unusable(message, "mouse BUTTON down|up");
    // The left button goes through the widgets' hit test first: what they take (or an open modal dialog
    // swallows) the game never sees.
    if (b == 0 && down && !EventSystem::pointerCaptured() && EventSystem::pointerDown(pointerAt))
        return Out::Ok;
    // A widget that holds the pointer gets the release wherever the pointer is by now; a release
    // with nothing captured goes on to the game.
    if (b == 0 && !down && EventSystem::pointerCaptured()) {
        EventSystem::pointerUp(pointerAt);
        return Out::Ok;
    }
    Input::setMouseButton(b, down);
    return Out::Ok;
}

// Characters typed on the keyboard, as the window's text-input events bring them to the field being edited
// (a field is edited after a click on it, or Enter on it once keys have selected it).
Out text(ScenarioRunner&, const CommandArgs& a, std::string&) {
    // The outcome is Ok in every case, so a scenario learns from the field itself whether the
    // characters arrived.
    EventSystem::text(a[0]);
    return Out::Ok;
}

// touch ID X Y [down|move|up], or touch clear
Out touch(ScenarioRunner&, const CommandArgs& a, std::string& message) {
    // The table lets one to four arguments through, so the count is checked here. Below, the size
    // test stands first in its condition so that a[1] and a[2] are not touched when they do not
    // exist.
    if (a[0] == "clear" && a.size() == 1) {
        Input::clearTouches();
        return Out::Ok;
    }
    int id = 0;
    float x = 0, y = 0;
    if (a.size() < 3 || !numberArg(a[0], id) || !numberArg(a[1], x) || !numberArg(a[2], y))
        return unusable(message, "touch ID X Y [down|move|up] or touch clear");
    // Without a phase the touch counts as a move, so a new contact has to be given with "down".
    std::string phase = a.size() > 3 ? a[3] : "move";
    if (phase != "down" && phase != "up" && phase != "move")
        return unusable(message, "touch phase is down, move or up");
    TouchPhase p = phase == "down" ? TouchPhase::Began
                   : phase == "up" ? TouchPhase::Ended
                                   : TouchPhase::Moved;
    Input::setTouch(id, {x, y}, p);
    return Out::Ok;
}

Out print(ScenarioRunner&, const CommandArgs& a, std::string&) {
    // A path that cannot be read does not stop the scenario: the reason is printed in the value's
    // place, as in "Gate.active = (no object 'Gate')".
    PathResult r = FieldPath::read(a[0]);
    std::printf("%s = %s\n", a[0].c_str(), r.ok ? r.value.toString().c_str() : ("(" + r.error + ")").c_str());
    return Out::Ok;
}

Out dump(ScenarioRunner&, const CommandArgs& a, std::string& message) {
    World& w = World::instance();
    if (a[0] == "prefs") {
        for (const auto& [k, v] : PrefsStore::instance().entries())
            std::printf("%s (%s) = %s\n", k.c_str(), std::string(typeName(v.type)).c_str(),
                        storedValue(v).toString().c_str());
        return Out::Ok;
    }
    if (a[0] == "scene") {
        // Roots are dumped at depth 1, which sets them in under this heading and under the one for
        // objects kept across scenes.
        std::printf("scene %s\n", w.activeSceneName().c_str());
        for (auto* r : w.activeScene().roots())
            dumpObject(*r, 1);
        std::printf("kept across scenes\n");
        for (auto* r : w.persistentScene().roots())
            dumpObject(*r, 1);
        return Out::Ok;
    }
    return unusable(message, "dump prefs|scene");
}

// name, argument counts (after the name), whether it boots the game first, handler
const RunnerCommandRegistrar kBuiltins[] = {
    {"seed", {1, 1, false, seed}},    {"prefs", {4, 4, false, prefs}},  {"start", {0, 1, false, start}},
    {"load", {1, 1, true, load}},     {"frames", {1, 1, true, frames}}, {"run", {1, 1, true, run}},
    {"until", {2, 5, true, until}},   {"expect", {2, 4, true, expect}}, {"click", {1, 1, true, click}},
    {"call", {1, 16, true, call}},    {"set", {2, 2, true, set}},       {"type", {2, 2, true, type}},
    {"slide", {2, 2, true, slide}},   {"toggle", {2, 2, true, toggle}}, {"axis", {2, 2, true, axis}},
    {"button", {2, 2, true, button}}, {"key", {2, 2, true, key}},       {"pointer", {2, 2, true, pointer}},
    {"mouse", {2, 2, true, mouse}},   {"text", {1, 1, true, text}},     {"touch", {1, 4, true, touch}},
    {"print", {1, 1, true, print}},   {"dump", {1, 1, true, dump}},
};

} // namespace
} // namespace engine
