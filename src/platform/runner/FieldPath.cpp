/*
 * Resolves a textual field path against the live scene, then reads the value it ends at or writes
 * text to it. The path is cut into an object path and a list of segments; walk finds the starting
 * object or component, and step moves the current Value on by one segment at a time. Both
 * directions share this walk, but a write stops short of its last value and leaves in Walk the
 * owner and the kind of target. write then picks the matching setter from that state, so a new
 * kind of target has to be handled in step and in write together.
 */
#include "platform/runner/FieldPath.h"

#include <charconv>
#include <cstdio>

#include "platform/core/FieldTraits.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiLayout.h"

namespace engine {
namespace {

// One step after the object path. text holds the name for Field and Component and is empty for
// Index; index counts only for Index.
struct Segment {
    enum Kind { Field, Index, Component } kind;
    std::string text;
    size_t index = 0;
};

// "Canvas/Shop#CustomStore.CoinText.text" -> object "Canvas/Shop", then #CustomStore, .CoinText, .text
bool split(std::string_view path, std::string& objectPath, std::vector<Segment>& segs, std::string& error) {
    size_t hash = path.find('#');
    if (hash == std::string_view::npos) {
        // "Place.text": an object path, then properties after the first '.' of its last segment.
        size_t slash = path.rfind('/');
        // Searching from the last slash leaves dots in parent names alone. In
        // "Level.1/Door.active" the slash is at 7 and the dot found is at 12, which gives the
        // object "Level.1/Door" and the segment .active.
        hash = path.find('.', slash == std::string_view::npos ? 0 : slash);
        // An object whose own name contains a dot wins: if the whole text names an object, nothing
        // is split off as a property.
        if (hash != std::string_view::npos && World::instance().findPath(path)) hash = std::string_view::npos;
    }
    // With no mark found, substr up to npos takes the whole path, so a plain object path yields no
    // segments. A path that starts with '#' yields an empty object path, which walk treats as a
    // search by type.
    objectPath = std::string(path.substr(0, hash));
    if (hash == std::string_view::npos) return true;
    std::string_view rest = path.substr(hash);
    while (!rest.empty()) {
        char c = rest.front();
        if (c == '#' || c == '.') {
            rest.remove_prefix(1);
            // A name runs to the next mark or to the end of the text. Two marks in a row, or a
            // mark at the very end, give an empty name and are refused.
            size_t end = rest.find_first_of("#.[");
            std::string name(rest.substr(0, end));
            if (name.empty()) {
                error = "empty segment in field path";
                return false;
            }
            segs.push_back({c == '#' ? Segment::Component : Segment::Field, name, 0});
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
        } else if (c == '[') {
            size_t close = rest.find(']');
            if (close == std::string_view::npos) {
                error = "missing ] in field path";
                return false;
            }
            size_t idx = 0;
            auto inner = rest.substr(1, close - 1);
            // The number must fill the brackets completely: "[]", "[2x]", "[ 2]" and "[-1]" are
            // all refused, as is a number too large for size_t.
            auto [p, ec] = std::from_chars(inner.data(), inner.data() + inner.size(), idx);
            if (ec != std::errc() || p != inner.data() + inner.size()) {
                error = "bad index [" + std::string(inner) + "]";
                return false;
            }
            segs.push_back({Segment::Index, "", idx});
            // What follows the bracket must begin with a mark again; "[0]x" comes back round the
            // loop and ends in the "unexpected" branch.
            rest = rest.substr(close + 1);
        } else {
            error = "unexpected '" + std::string(1, c) + "' in field path";
            return false;
        }
    }
    return true;
}

// The object behind a value: the object itself, or the one a component sits on. Null for other
// kinds, and also for an object reference that is empty, so callers have to check.
GameObject* objectOf(const Value& v) {
    if (v.kind == Value::Kind::Object) return v.object;
    if (v.kind == Value::Kind::Component && v.component) return &v.component->gameObject();
    return nullptr;
}

// Field descriptions work on an untyped pointer. Where the type supplies fromComponent, its result
// is that pointer; otherwise the component's own address is used. Passing a bare Component to a
// field's get or set would skip this conversion.
void* selfOf(Component* c) {
    const TypeInfo* t = c->typeInfo();
    return t && t->fromComponent ? t->fromComponent(c) : c;
}

// Properties every object has.
bool objectProperty(GameObject& o, const std::string& name, Value& out) {
    Transform& t = o.transform();
    auto vec = [](const Vec3& v) { return Value::ofVector({v.x, v.y, v.z}); };
    if (name == "active")
        out = Value::ofBool(o.activeInHierarchy());
    else if (name == "activeSelf")
        out = Value::ofBool(o.activeSelf());
    else if (name == "name")
        out = Value::ofString(o.name());
    else if (name == "tag")
        out = Value::ofString(o.tag());
    else if (name == "layer")
        out = Value::ofInt(o.layer());
    else if (name == "position")
        out = vec(t.position());
    else if (name == "localPosition")
        out = vec(t.localPosition());
    else if (name == "eulerAngles" || name == "rotation")
        out = vec(t.eulerAngles());
    else if (name == "localEulerAngles")
        out = vec(t.localEulerAngles());
    else if (name == "scale" || name == "localScale")
        out = vec(t.localScale());
    else if (name == "childCount")
        out = Value::ofInt(t.childCount());
    else if (name == "components") {
        // Starting from a fresh Value keeps anything already in out from being mixed into the
        // list.
        out = Value();
        out.kind = Value::Kind::List;
        for (auto& c : o.components())
            if (!c->destroyPending()) out.list.push_back(Value::ofString(std::string(c->typeName())));
    } else if (name == "parent") {
        // A root object has no parent; the read still succeeds, with a value built from a null
        // object.
        out = Value::ofObject(t.parent() ? &t.parent()->gameObject() : nullptr);
    } else if (name == "screenRect" && o.hasRect) {
        // Where the widget lies on the screen now, in the pointer's pixels (0,0,0,0 when it is not shown).
        ScreenRect r;
        // The layout is computed before the rectangle is asked for, so the answer does not rest on
        // an earlier computation.
        UiLayout::compute();
        if (!UiLayout::rectOf(o, r)) r = {};
        out = Value::ofVector({r.x, r.y, r.w, r.h});
    } else if (name == "selected") {
        out = Value::ofBool(EventSystem::selected() == &o); // what keys and a pad act on
    } else {
        // False means the name is unknown here, and out is left as it was; step turns that into
        // the error message.
        return false;
    }
    return true;
}

// Returns false in two ways: with error filled when the text does not convert, and with error
// untouched when the property has no setter here, such as layer or childCount. write tells them
// apart by whether error is empty.
bool setObjectProperty(GameObject& o, const std::string& name, const std::string& text, std::string& error) {
    Value v = Value::ofString(text);
    Transform& t = o.transform();
    if (name == "active" || name == "activeSelf") {
        bool b;
        if (!FieldTraits<bool>::set(b, v)) return error = "expected true or false", false;
        // Both names are written through setActive, although objectProperty reads "active" from
        // activeInHierarchy and "activeSelf" from the object's own flag.
        o.setActive(b);
        return true;
    }
    if (name == "name") return o.setName(text), true;
    if (name == "tag") return o.setTag(text), true;
    Vec3 p;
    // The names are checked before the text is parsed, so an unknown property is not reported as a
    // badly written vector.
    bool isVec = name == "position" || name == "localPosition" || name == "eulerAngles" ||
                 name == "rotation" || name == "localEulerAngles" || name == "scale" || name == "localScale";
    if (!isVec) return false;
    if (!FieldTraits<Vec3>::set(p, v)) return error = "expected x,y,z", false;
    if (name == "position")
        t.setPosition(p);
    else if (name == "localPosition")
        t.setLocalPosition(p);
    else if (name == "eulerAngles" || name == "rotation")
        t.setEulerAngles(p);
    else if (name == "localEulerAngles")
        t.setLocalEulerAngles(p);
    else
        t.setLocalScale(p);
    return true;
}

// Where a field lives: the object that owns it and its description, for reading and writing alike.
struct FieldSlot {
    // The pointer that goes with field: a record, or a component already passed through selfOf. It
    // is borrowed, so a slot is good only as long as its owner lives.
    void* self = nullptr;
    const FieldInfo* field = nullptr;
    bool hasIndex = false;
    size_t index = 0;
};

// Finds the field called name on the current value. Records and components with type info answer
// for themselves alone, while an object is searched component by component. slot.self may be
// filled even when the result is false, so step passes a local slot and copies it only on success.
bool findField(const Value& cur, const std::string& name, FieldSlot& slot) {
    if (cur.kind == Value::Kind::Record && cur.recordType) {
        slot.self = cur.record;
        slot.field = cur.recordType->field(name);
        return slot.field != nullptr;
    }
    if (cur.kind == Value::Kind::Component && cur.component && cur.component->typeInfo()) {
        slot.self = selfOf(cur.component);
        slot.field = cur.component->typeInfo()->field(name);
        return slot.field != nullptr;
    }
    if (cur.kind == Value::Kind::Object && cur.object) {
        // A widget property on the object: the first component that has a field of that name.
        for (auto& c : cur.object->components()) {
            if (!c->typeInfo()) continue;
            if (const FieldInfo* f = c->typeInfo()->field(name)) {
                slot.self = selfOf(c.get());
                slot.field = f;
                return true;
            }
        }
    }
    return false;
}

// What the steps hand on to each other and finally to write. cur is the value reached so far;
// after a final write step it is still the owner, not the value to be replaced.
struct Walk {
    Value cur;
    std::string error;
    // The last field stepped into, so that a final write knows where to go.
    FieldSlot slot;
    bool lastIsObjectProperty = false;
    // The name that goes with lastIsObjectProperty or assetTarget; a field carries its name in
    // slot instead.
    std::string lastName;
    std::shared_ptr<Asset> assetTarget; // a write that ends at a value of an asset
    int vectorComponent = -1;           // a write that ends at .x, .y, .z or .w of a vector
};

// ".x" of a vector is its first component, ".w" its fourth.
int vectorComponentIndex(const std::string& name) {
    if (name.size() != 1) return -1;
    switch (name[0]) {
    case 'x':
        return 0;
    case 'y':
        return 1;
    case 'z':
        return 2;
    case 'w':
        return 3;
    }
    return -1;
}

// The order of the checks decides which meaning a name gets: a component's "enabled" comes before
// its fields, and fields come before the properties of the object. A component field called "name"
// therefore hides the object's name, while "position" on a component without such a field reaches
// its object's transform.
bool step(Walk& w, const Segment& s, bool last, bool forWrite) {
    // Cleared at every step, so a field passed on the way is not taken for the target. After
    // "items[2]" in a write the slot still describes items, because walk returns before stepping
    // into the index.
    w.slot = {};
    w.lastIsObjectProperty = false;
    if (s.kind == Segment::Component) {
        // This also works from a component: after a field that refers to one, "#Type" looks on
        // that component's object.
        GameObject* o = objectOf(w.cur);
        if (!o) return w.error = "#" + s.text + " needs an object before it", false;
        Component* c = detail::pickComponent(o, s.text, nullptr);
        if (!c) return w.error = "no " + s.text + " on '" + o->name() + "'", false;
        w.cur = Value::ofComponent(c);
        return true;
    }
    if (s.kind == Segment::Index) {
        if (w.cur.kind != Value::Kind::List)
            return w.error = "[" + std::to_string(s.index) + "] on something that is not a list", false;
        if (s.index >= w.cur.list.size())
            return w.error = "index " + std::to_string(s.index) + " outside the list of " +
                             std::to_string(w.cur.list.size()),
                   false;
        // The element lives inside the list that the assignment replaces, so it is copied out
        // first.
        Value next = w.cur.list[s.index];
        w.cur = std::move(next);
        return true;
    }
    if (w.cur.kind == Value::Kind::Vector) {
        int i = vectorComponentIndex(s.text);
        // The size of the vector counts too: .z has index 2 and is refused when vn is 2.
        if (i < 0 || i >= w.cur.vn) return w.error = "no component ." + s.text + " of a vector", false;
        if (last && forWrite) {
            w.vectorComponent = i;
            return true;
        }
        Value c = Value::ofFloat(w.cur.v[static_cast<size_t>(i)]);
        c.single = true;
        w.cur = c;
        return true;
    }
    // A field or property.
    if (w.cur.kind == Value::Kind::None)
        return w.error = "." + s.text + " of nothing (an empty reference)", false;
    if (w.cur.kind == Value::Kind::Component && w.cur.component && s.text == "enabled") {
        if (last && forWrite) {
            w.lastIsObjectProperty = true;
            w.lastName = s.text;
            return true;
        }
        w.cur = Value::ofBool(w.cur.component->enabled());
        return true;
    }
    // A value of an asset reached through a reference: a material's shader or one of its properties
    // ("Body._Metallic"), a texture's size, any asset's name; a write ending here goes to the asset.
    if (w.cur.kind == Value::Kind::Asset && w.cur.asset) {
        if (last && forWrite) {
            // Sharing ownership keeps the asset alive until write has called setValue.
            w.assetTarget = w.cur.asset;
            w.lastName = s.text;
            return true;
        }
        Value v = w.cur.asset->value(s.text);
        auto* m = dynamic_cast<const Material*>(w.cur.asset.get());
        // An empty value normally means that the asset does not know the name. A material's shader
        // is the exception, since it may be unset and still be a proper answer.
        if (v.kind == Value::Kind::None && !(m && s.text == "shader"))
            return w.error = (m ? "material " + m->displayName() : "asset " + w.cur.asset->name) +
                             " has no value '" + s.text + "'",
                   false;
        w.cur = std::move(v);
        return true;
    }
    FieldSlot slot;
    if (findField(w.cur, s.text, slot)) {
        w.slot = slot;
        // A final write leaves before get is called, so a field without a getter can still be
        // written.
        if (last && forWrite) return true;
        if (!slot.field->get) return w.error = "field " + s.text + " cannot be read", false;
        w.cur = slot.field->get(slot.self);
        return true;
    }
    if (GameObject* o = objectOf(w.cur)) {
        Value v;
        if (objectProperty(*o, s.text, v)) {
            w.lastIsObjectProperty = true;
            w.lastName = s.text;
            // The property was read only to learn that the name exists; for a final write cur
            // stays the owner, which write needs to reach the object.
            if (!(last && forWrite)) w.cur = v;
            return true;
        }
    }
    return w.error = "no field or property '" + s.text + "'", false;
}

// Runs the whole path and leaves the result in w. segs belongs to the caller because write looks
// at the last segment afterwards.
bool walk(std::string_view path, Walk& w, bool forWrite, std::vector<Segment>& segs) {
    std::string objectPath;
    if (!split(path, objectPath, segs, w.error)) return false;
    World& world = World::instance();
    size_t first = 0;
    if (objectPath.empty()) {
        // "#Type.field": the first component of that type in the loaded scenes, active objects first.
        if (segs.empty() || segs[0].kind != Segment::Component) return w.error = "empty path", false;
        Component* c = world.findComponentByType(segs[0].text);
        if (!c) return w.error = "no " + segs[0].text + " in the loaded scenes", false;
        w.cur = Value::ofComponent(c);
        // Segment 0 named the type and is used up by the search.
        first = 1;
    } else {
        GameObject* o = world.findPath(objectPath);
        if (!o) return w.error = "no object '" + objectPath + "'", false;
        w.cur = Value::ofObject(o);
    }
    for (size_t i = first; i < segs.size(); ++i) {
        bool last = i + 1 == segs.size();
        // A write to a list entry stops before the index so that it can set the element in place.
        if (forWrite && last && segs[i].kind == Segment::Index) return true;
        if (!step(w, segs[i], last, forWrite)) return false;
    }
    return true;
}

} // namespace

// value is filled only when ok is true; otherwise error holds the reason from the step that
// stopped.
PathResult FieldPath::read(std::string_view path) {
    Walk w;
    std::vector<Segment> segs;
    PathResult r;
    if (!walk(path, w, false, segs)) {
        r.error = w.error;
        return r;
    }
    r.ok = true;
    r.value = std::move(w.cur);
    return r;
}

PathResult FieldPath::target(std::string_view path) {
    return read(path);
}

// Sets unfit only to true, never back to false, so the caller must start it at false. It stays
// untouched when the path itself cannot be followed.
bool FieldPath::write(std::string_view path, const std::string& text, std::string& error, bool* unfit) {
    Walk w;
    std::vector<Segment> segs;
    if (!walk(path, w, true, segs)) {
        error = w.error;
        return false;
    }
    if (segs.empty()) {
        error = "a field path names a field: object#Component.field";
        return false;
    }
    // From here on the path names something; a false return means the text does not fit it.
    if (unfit) *unfit = true;
    const Segment& lastSeg = segs.back();
    if (w.vectorComponent >= 0) {
        // "position.y": the whole vector goes back with one component changed.
        double d;
        float component = 0;
        if (!detail::parseNumber(text, d) || !numberFits(d, component)) {
            error = "'" + text + "' does not fit ." + lastSeg.text + " (" + numberRange<float>() + ")";
            return false;
        }
        Value vec = w.cur;
        vec.v[static_cast<size_t>(w.vectorComponent)] = component;
        std::string whole;
        // The vector goes back as text because write takes text. Setting .y of (1,2,3) to 5 builds
        // "1,5,3"; nine significant digits are enough to bring each float back unchanged.
        for (int i = 0; i < vec.vn; ++i) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%s%.9g", i ? "," : "", vec.v[static_cast<size_t>(i)]);
            whole += buf;
        }
        // Cuts the dot and the component name, so "Door.position.y" becomes "Door.position". The
        // second call walks again from the start and goes through the normal setter of the
        // property, field, list entry or asset value that holds the vector.
        return write(path.substr(0, path.size() - lastSeg.text.size() - 1), whole, error, unfit);
    }
    Value v = Value::ofString(text);
    // Fields, list entries and asset values receive "null" as an empty Value. Object properties
    // are given the raw text below, so an object can really be named "null".
    if (text == "null") v = Value();
    if (lastSeg.kind == Segment::Index) {
        // The walk stopped at the list; the step before it left the list's slot in w.slot.
        if (!w.slot.field || !w.slot.field->setElement) {
            error = "cannot set an entry of this list";
            return false;
        }
        // The walk did not compare the index with the list's length, so an entry that cannot be
        // set shows up only as false from setElement.
        if (!w.slot.field->setElement(w.slot.self, lastSeg.index, v)) {
            error = "cannot set entry " + std::to_string(lastSeg.index) + " to '" + text + "'";
            return false;
        }
        return true;
    }
    if (w.assetTarget) {
        if (!w.assetTarget->setValue(w.lastName, v)) {
            error = "'" + text + "' does not fit the asset's value '" + w.lastName + "'";
            return false;
        }
        return true;
    }
    if (w.lastIsObjectProperty) {
        if (w.lastName == "enabled" && w.cur.kind == Value::Kind::Component) {
            bool b;
            if (!FieldTraits<bool>::set(b, v)) return error = "expected true or false", false;
            w.cur.component->setEnabled(b);
            return true;
        }
        GameObject* o = objectOf(w.cur);
        if (!o || !setObjectProperty(*o, w.lastName, text, error)) {
            // An empty error here means that setObjectProperty had no setter for the name, so the
            // message is supplied now.
            if (error.empty()) error = "property '" + w.lastName + "' cannot be set";
            return false;
        }
        return true;
    }
    // A path that ends at "#Component" also arrives here: the component step cleared the slot, so
    // there is no field to set.
    if (!w.slot.field || !w.slot.field->set) {
        error = "field '" + lastSeg.text + "' cannot be set";
        return false;
    }
    if (!w.slot.field->set(w.slot.self, v)) {
        error = "'" + text + "' does not fit field '" + lastSeg.text + "'";
        return false;
    }
    return true;
}

} // namespace engine
