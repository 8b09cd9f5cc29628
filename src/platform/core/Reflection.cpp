/*
 * Looks up types, fields and methods by name or C++ type, and turns field values into text or Json
 * and back. Loading runs with a LoadContext that tracks the current place in the data and keeps
 * the first error. References to objects and components are written as text paths, checked as far
 * as possible while loading, and bound later through deferred assignments. Saving produces the
 * matching texts through a SaveContext. Events tie the two together: their calls are loaded by
 * type and method name, then invoked on weak targets.
 */
#include "platform/core/Reflection.h"

#include <charconv>
#include <cmath>

#include "platform/core/FieldTraits.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {

// ------------------------------------------------------------------ registry

TypeRegistry& TypeRegistry::instance() {
    // Allocated once and never deleted, so TypeInfo pointers held elsewhere stay good even while
    // statics are torn down at exit.
    static auto* r = new TypeRegistry;
    return *r;
}

// Adding a name again returns the same TypeInfo, so its address never changes once handed out. The
// unique_ptr keeps that address fixed when the map rehashes, which byType_ and the cached base
// pointers rely on.
TypeInfo& TypeRegistry::add(std::string name, std::type_index type) {
    auto& slot = byName_[name];
    if (!slot) {
        slot = std::make_unique<TypeInfo>();
        slot->name = name;
    }
    slot->type = type;
    byType_[type] = slot.get();
    return *slot;
}

// The map's hash and comparison accept a string_view directly, so a lookup builds no temporary
// string. An unknown name gives null.
const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// The order is that of an unordered map: a caller that shows the list or compares it has to sort
// it.
std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : byName_)
        out.push_back(t.get());
    return out;
}

// Only a successful lookup is cached. If the base is not registered yet, this returns null and the
// next call searches again; typeid(void) means there is no base.
const TypeInfo* TypeInfo::base() const {
    if (!base_ && baseType != std::type_index(typeid(void))) base_ = TypeRegistry::instance().find(baseType);
    return base_;
}

// Goes from the type itself up through its bases, so a derived field hides a base field of the
// same name. The result points into the `fields` vector and is invalidated if that vector grows.
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& m : t->methods)
            if (m.name == n) return &m;
    return nullptr;
}

namespace {
// Only ever goes up. A reader remembers the number it last saw and compares, so nothing needs to
// be reset.
uint64_t reflectedWriteCount = 0;
}
uint64_t reflectedWrites() {
    return reflectedWriteCount;
}
void countReflectedWrite() {
    ++reflectedWriteCount;
}

// Compares addresses, which works because the registry keeps one TypeInfo per name. A type counts
// as being itself.
bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (t == &other) return true;
    return false;
}

// ------------------------------------------------------------------ values

static std::string formatFloat(double f, bool single) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back to the same value.
    // Narrowing to float first matters: 0.1f widened to double would print as 0.10000000149011612
    // instead of 0.1.
    std::to_chars_result r = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(f))
                                    : std::to_chars(buf, buf + sizeof buf, f);
    std::string s(buf, r.ptr);
    // Negative zero prints like zero, so text comparisons do not depend on the sign.
    if (s == "-0") s = "0";
    return s;
}

std::string Value::toString() const {
    switch (kind) {
    case Kind::None:
        return "null";
    case Kind::Bool:
        return b ? "true" : "false";
    case Kind::Int:
        return std::to_string(i);
    case Kind::Float:
        return formatFloat(f, single);
    case Kind::String:
        return s;
    case Kind::Vector: {
        std::string out;
        // Joined by commas without spaces, the form vectorFromValue reads back: parseNumber
        // refuses a space before a number.
        for (int k = 0; k < vn; ++k) {
            if (k) out += ",";
            out += formatFloat(v[static_cast<size_t>(k)], true);
        }
        return out;
    }
    case Kind::Object:
        return object ? object->name() : "null";
    case Kind::Component:
        // Uses only the owner's own name, not its path, so the text may not identify one component
        // when names repeat.
        return component ? component->gameObject().name() + "#" + std::string(component->typeName()) : "null";
    case Kind::Asset:
        return asset ? asset->kind + ":" + asset->name : "null";
    case Kind::List: {
        std::string out = "[";
        for (size_t k = 0; k < list.size(); ++k) {
            if (k) out += ", ";
            out += list[k].toString();
        }
        return out + "]";
    }
    case Kind::Record:
        return recordType ? "{" + recordType->name + "}" : "{}";
    }
    return "";
}

// ------------------------------------------------------------------ load context

void LoadContext::error(const std::string& message) {
    // The first error wins. The location is put into the text right here, because `pointer` and
    // `field` change as loading moves on.
    if (!firstError_.empty()) return;
    firstError_ = location() + ": " + message;
}

std::string LoadContext::location() const {
    std::string s = doc ? doc->where(pointer) : std::string("<data>");
    if (!objectPath.empty()) s += ": object '" + objectPath + "'";
    if (!field.empty()) s += " field '" + field + "'";
    return s;
}

// Copies the current place along with the request: by the time the reference is resolved the
// context points elsewhere, and a failure should still name where the path was written.
void LoadContext::deferReference(std::string path, Assign assign) {
    pending_.push_back({std::move(path), std::move(assign), doc, pointer, objectPath, field});
}

std::string LoadContext::Pending::where() const {
    return doc ? doc->where(pointer) : std::string("<data>");
}

// ------------------------------------------------------------------ save context

static std::string relativePath(const GameObject* root, const GameObject* o) {
    std::string path;
    for (const Transform* t = &o->transform(); t && &t->gameObject() != root; t = t->parent())
        path = path.empty() ? t->gameObject().name() : t->gameObject().name() + "/" + path;
    return path.empty() ? "." : path;
}

// Objects at or below the root get a path relative to it; others get their live slot and
// generation, which mean something only while this process runs and that object is alive.
std::string SaveContext::objectReference(const GameObject* o) const {
    if (root && (o == root || o->transform().isChildOf(root->transform()))) {
        // Index paths survive duplicate names among siblings.
        std::string path;
        // Walks from the object up to the root, putting each sibling index in front. The third
        // child of the root's first child becomes "[0]/[2]", and the root itself becomes ".".
        for (const Transform* t = &o->transform(); t && &t->gameObject() != root; t = t->parent())
            path = "[" + std::to_string(t->siblingIndex()) + "]" + (path.empty() ? "" : "/" + path);
        return path.empty() ? "." : path;
    }
    (void)relativePath;
    return "@" + std::to_string(o->slot()) + ":" + std::to_string(o->generation());
}

std::string SaveContext::componentReference(const Component* c) const {
    const GameObject& o = c->gameObject();
    // Counts the components of the same type that come before this one, so the second of a type
    // gets "[1]". The first gets no index, and pickComponent starts from 0 when there is none.
    int index = 0;
    for (auto& other : o.components()) {
        if (other.get() == c) break;
        if (other->typeInfo() == c->typeInfo()) ++index;
    }
    std::string ref = objectReference(&o) + "#" + std::string(c->typeName());
    if (index > 0) ref += "[" + std::to_string(index) + "]";
    return ref;
}

// An asset without a name or kind cannot be found again by text, so it is kept in `extraAssets`
// and written as its position there, "@asset:0" for the first. The text is useful only together
// with that list. `a` must not be null.
std::string SaveContext::assetReference(const std::shared_ptr<Asset>& a) {
    if (!a->name.empty() && !a->kind.empty()) return a->kind + ":" + a->name;
    extraAssets.push_back(a);
    return "@asset:" + std::to_string(extraAssets.size() - 1);
}

// ------------------------------------------------------------------ helpers for the traits

namespace detail {

// Accepts Json numbers only; text such as "5" is refused here, whereas valueToNumber would convert
// it.
bool numberFrom(const Json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return true;
}

// `out` needs room for `maxCount` floats. The size is checked before anything is written, but a
// bad element further on returns false with the earlier ones already stored.
bool floatsFrom(const Json& j, float* out, int minCount, int maxCount, int& count) {
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount)
        return false;
    count = 0;
    for (const auto& e : j) {
        if (!e.is_number() || !numberFits(e.get<double>(), out[count])) return false;
        ++count;
    }
    return true;
}

Value vectorValue(const float* v, int n) {
    Value r;
    r.kind = Value::Kind::Vector;
    r.vn = n;
    for (int i = 0; i < n; ++i)
        r.v[static_cast<size_t>(i)] = v[i];
    return r;
}

bool parseNumber(std::string_view s, double& out) {
    if (s.empty()) return false;
    // from_chars accepts a leading minus but not a plus, so the plus is removed first.
    if (s.front() == '+') s.remove_prefix(1);
    // from_chars also reads "nan" and "inf", which no field or script argument means.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up: "12px" parses as 12 but stops early and is refused. `out`
    // may have been changed even when the result is false.
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

bool valueToNumber(const Value& v, double& out) {
    if (v.isNumber()) {
        out = v.asNumber();
        return true;
    }
    if (v.kind == Value::Kind::String) return parseNumber(v.s, out);
    return false;
}

bool vectorFromValue(const Value& v, float* out, int n) {
    if (v.kind == Value::Kind::Vector) {
        // A longer vector is cut to n, and a shorter one is refused, except that three numbers may
        // fill a target of four. In that case out[3] is not written and keeps the caller's value.
        if (v.vn < n && !(n == 4 && v.vn == 3)) return false;
        for (int i = 0; i < std::min(n, v.vn); ++i)
            out[i] = static_cast<float>(v.v[static_cast<size_t>(i)]);
        return true;
    }
    if (v.kind != Value::Kind::String) return false;
    std::string_view s = v.s;
    int count = 0;
    // The last default of 1 is what a target of four receives when the text holds only three
    // numbers.
    float tmp[4] = {0, 0, 0, 1};
    while (count < 4) {
        size_t comma = s.find(',');
        double d;
        // With no comma left, substr takes the rest of the text. A trailing comma, as in "1,2,",
        // leaves an empty piece, which parseNumber refuses.
        if (!parseNumber(s.substr(0, comma), d)) return false;
        tmp[count++] = static_cast<float>(d);
        if (comma == std::string_view::npos) break;
        s = s.substr(comma + 1);
    }
    if (count < n && !(n == 4 && count == 3)) return false;
    // Copied only after every check has passed, so refused text leaves `out` as it was.
    for (int i = 0; i < n; ++i)
        out[i] = tmp[i];
    return true;
}

// A component stands for the object it sits on, and text is looked up as a path in the world.
// Other kinds give null.
GameObject* objectFromValue(const Value& v) {
    if (v.kind == Value::Kind::Object) return v.object;
    if (v.kind == Value::Kind::Component) return v.component ? &v.component->gameObject() : nullptr;
    if (v.kind == Value::Kind::String) return World::instance().findPath(v.s);
    return nullptr;
}

Component* pickComponent(GameObject* o, std::string_view typeSpec, const TypeInfo* wanted) {
    if (!o) return nullptr;
    // "Type[2]" is the third component of that type on the object.
    int index = 0;
    std::string_view typeName = typeSpec;
    // An empty spec has no '[', so back() is not reached. For "Foo[2]", b is 3 and the number is
    // the single character at position 4; "Foo[]" and "Foo[1.5]" both give null.
    if (auto b = typeSpec.find('['); b != std::string_view::npos && typeSpec.back() == ']') {
        typeName = typeSpec.substr(0, b);
        double d;
        if (!parseNumber(typeSpec.substr(b + 1, typeSpec.size() - b - 2), d) || !numberFits(d, index))
            return nullptr;
    }
    // Without a type name the wanted type decides. With neither, there is nothing to search for
    // and the result is null.
    const TypeInfo* named = typeName.empty() ? wanted : TypeRegistry::instance().find(typeName);
    if (!named) return nullptr;
    for (auto& c : o->components()) {
        if (!c->typeInfo() || !c->typeInfo()->isA(*named)) continue;
        // The text may name a different type than the field holds, so a component must satisfy
        // both before it counts towards the index.
        if (wanted && !c->typeInfo()->isA(*wanted)) continue;
        // Counts down over the matching components: with index 2, two matches are passed over and
        // the third is returned.
        if (index-- == 0) return c.get();
    }
    return nullptr;
}

Component* componentFromValue(const Value& v, const TypeInfo* wanted) {
    if (v.kind == Value::Kind::Component) {
        // Null stays null, and with no wanted type any component will do.
        if (!v.component || !wanted) return v.component;
        return v.component->typeInfo() && v.component->typeInfo()->isA(*wanted) ? v.component : nullptr;
    }
    if (v.kind == Value::Kind::Object) return pickComponent(v.object, "", wanted);
    if (v.kind == Value::Kind::String) {
        auto hash = v.s.find('#');
        // With no '#', substr takes the whole text as the object path and the type spec below is
        // empty, leaving the choice to `wanted`.
        GameObject* o = World::instance().findPath(std::string_view(v.s).substr(0, hash));
        return pickComponent(o, hash == std::string::npos ? "" : std::string_view(v.s).substr(hash + 1),
                             wanted);
    }
    return nullptr;
}

void deferComponentRef(const std::string& path, LoadContext& ctx, const TypeInfo* wanted,
                       std::function<void(Component*)> assign) {
    auto hash = path.find('#');
    std::string objectPath = path.substr(0, hash);
    std::string typeSpec = hash == std::string::npos ? "" : path.substr(hash + 1);
    // The type name can be checked at once, so a misspelling is reported at the field being
    // loaded. The object and its component are looked for only when the reference is resolved.
    if (!typeSpec.empty()) {
        std::string bare = typeSpec.substr(0, typeSpec.find('['));
        if (!TypeRegistry::instance().find(bare))
            return ctx.error("unknown component type '" + bare + "' in " + path);
    }
    // Captures copies of the texts and of `assign`, since this runs after the caller's arguments
    // are gone. `wanted` stays a pointer and must still be valid then.
    ctx.deferReference(objectPath, [typeSpec, wanted, assign, path](GameObject* o, std::string& reason) {
        Component* c = pickComponent(o, typeSpec, wanted);
        if (!c) {
            reason = "no " +
                     (typeSpec.empty() ? (wanted ? wanted->name : std::string("component")) : typeSpec) +
                     " component on " + path;
            return false;
        }
        assign(c);
        return true;
    });
}

void loadRecord(void* self, const TypeInfo& type, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) return ctx.error("expected a record of " + type.name);
    // Saved so that each key extends the same starting place, and restored at the end for the
    // caller's next field. An error inside has already recorded its own location.
    std::string base = ctx.pointer, field = ctx.field;
    for (auto it = j.begin(); it != j.end() && !ctx.failed(); ++it) {
        ctx.pointer = base + "/" + it.key();
        ctx.field = field + "." + it.key();
        const FieldInfo* f = type.field(it.key());
        // A field that has no loader is reported just like a name that does not exist. Fields
        // loaded before the error keep their new values.
        if (!f || !f->load) {
            ctx.error("unknown field of " + type.name);
            break;
        }
        f->load(self, it.value(), ctx);
    }
    ctx.pointer = base;
    ctx.field = field;
}

Json saveRecord(const void* self, const TypeInfo& type, SaveContext& ctx) {
    Json o = Json::object();
    // Covers the type's own fields and those of its bases; fields without a saver are left out.
    for (const TypeInfo* t = &type; t; t = t->base())
        for (const auto& f : t->fields)
            if (f.save) o[f.name] = f.save(self, ctx);
    return o;
}

std::shared_ptr<Asset> loadAssetReference(const Json& j, LoadContext& ctx) {
    if (!j.is_string()) {
        ctx.error("expected an asset reference \"kind:name\"");
        return nullptr;
    }
    std::string text = j.get<std::string>();
    if (text.rfind("@asset:", 0) == 0) {
        double d;
        size_t index = 0;
        // Skips the seven characters of "@asset:", so "@asset:2" picks the third extra asset.
        // numberFits refuses negative and fractional positions, and the last test keeps the index
        // inside the list.
        if (ctx.extraAssets && parseNumber(std::string_view(text).substr(7), d) && numberFits(d, index) &&
            index < ctx.extraAssets->size())
            return (*ctx.extraAssets)[index];
        ctx.error("no asset " + text);
        return nullptr;
    }
    std::string kind, name, error;
    if (!AssetDatabase::instance().parseReference(text, kind, name)) {
        ctx.error("expected an asset reference \"kind:name\", got \"" + text + "\"");
        return nullptr;
    }
    auto a = AssetDatabase::instance().load(kind, name, error);
    if (!a) ctx.error(error);
    return a;
}

void loadEvent(Event& e, const Json& j, LoadContext& ctx) {
    // Null leaves the existing calls alone, while a list, even an empty one, replaces them.
    if (j.is_null()) return;
    if (!j.is_array()) return ctx.error("expected a list of calls {\"target\", \"method\", \"arg\"}");
    e.calls.clear();
    // Sized once, before the loop: the deferred assignments below hold pointers to these elements,
    // so the vector must not be resized or destroyed until the references are resolved.
    e.calls.resize(j.size());
    std::string base = ctx.pointer;
    for (size_t i = 0; i < j.size() && !ctx.failed(); ++i) {
        ctx.pointer = base + "/" + std::to_string(i);
        const Json& c = j[i];
        if (!c.is_object() || !c.contains("target") || !c.contains("method") || !c["target"].is_string() ||
            !c["method"].is_string()) {
            ctx.error("a call needs \"target\" (\"path#Type\") and \"method\"");
            break;
        }
        BoundCall* call = &e.calls[i];
        call->targetPath = c["target"].get<std::string>();
        call->methodName = c["method"].get<std::string>();
        if (c.contains("arg")) {
            const Json& a = c["arg"];
            call->hasArg = true;
            // Whole numbers are tested before numbers in general because is_number accepts both: 3
            // becomes an Int, 3.0 a Float.
            if (a.is_boolean())
                call->arg = Value::ofBool(a.get<bool>());
            else if (a.is_number_integer())
                call->arg = Value::ofInt(a.get<int64_t>());
            else if (a.is_number())
                call->arg = Value::ofFloat(a.get<double>());
            else if (a.is_string())
                call->arg = Value::ofString(a.get<std::string>());
            else if (a.is_null())
                call->arg = Value();
            else {
                ctx.error("a call's \"arg\" is a number, text, true/false or null");
                break;
            }
        }
        auto hash = call->targetPath.find('#');
        if (hash == std::string::npos) {
            ctx.error("a call's target names a component: \"path#Type\"");
            break;
        }
        std::string typeName = call->targetPath.substr(hash + 1);
        // Drops an index such as "[2]", since the registry knows only the bare name. The full
        // target path is still what gets deferred.
        typeName = typeName.substr(0, typeName.find('['));
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (!type) {
            ctx.error("unknown component type '" + typeName + "'");
            break;
        }
        const MethodInfo* m = type->method(call->methodName);
        if (!m) {
            ctx.error(typeName + " has no operation '" + call->methodName + "'");
            break;
        }
        // Data stores at most one argument; an operation of several takes the event's own values.
        if (m->arity > 1 && call->hasArg) {
            ctx.error("operation '" + call->methodName +
                      "' takes more than one argument: it can only take the event's values");
            break;
        }
        // The method is known now, but the target is filled in later. Until then invoke passes
        // over this call because its target is empty.
        call->method = m;
        deferComponentRef(call->targetPath, ctx, type, [call](Component* comp) { call->target.reset(comp); });
    }
    ctx.pointer = base;
}

Json saveEvent(const Event& e, SaveContext& ctx) {
    Json a = Json::array();
    for (const auto& c : e.calls) {
        Json o;
        // A live target is written afresh, so the reference follows renamed or moved objects. With
        // no live target the original text is kept.
        o["target"] = c.target ? ctx.componentReference(c.target.get()) : c.targetPath;
        o["method"] = c.methodName;
        if (c.hasArg) {
            switch (c.arg.kind) {
            case Value::Kind::Bool:
                o["arg"] = c.arg.b;
                break;
            case Value::Kind::Int:
                o["arg"] = c.arg.i;
                break;
            case Value::Kind::Float:
                o["arg"] = c.arg.f;
                break;
            case Value::Kind::String:
                o["arg"] = c.arg.s;
                break;
            default:
                // A null argument still records that the call has one, and loadEvent reads it back
                // as an empty Value.
                o["arg"] = nullptr;
            }
        }
        a.push_back(std::move(o));
    }
    return a;
}

} // namespace detail

void FieldTraits<Color>::load(Color& f, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
        // "#RRGGBB" or "#RRGGBBAA"
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            unsigned v = 0;
            // from_chars in base 16 takes no sign or "0x" here, and the end check refuses any
            // character that is not a hex digit.
            auto [p, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), v, 16);
            if (ec == std::errc() && p == s.data() + s.size()) {
                // Six digits are shifted up to make room for an opaque alpha: "#FF8000" becomes
                // 0xFF8000FF, giving red 1, green 128/255 (about 0.5), blue 0 and alpha 1.
                if (s.size() == 7) v = (v << 8) | 0xFF;
                f = {((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f,
                     (v & 0xFF) / 255.0f};
                return;
            }
        }
        return ctx.error("expected a colour [r, g, b(, a)] or \"#RRGGBB(AA)\"");
    }
    FloatVectorTraits<Color, 4, 3, FieldKind::Color>::load(f, j, ctx);
}

// ------------------------------------------------------------------ events

void Event::invoke(const Value& dynamicArg) const {
    invoke(std::span<const Value>(&dynamicArg, 1));
}

// Runs the calls bound in data first, in their stored order, then the listeners added from code.
void Event::invoke(std::span<const Value> dynamicArgs) const {
    // Stands in for the first value when the event carries none, so that listeners and
    // one-argument methods still receive something to read.
    static const Value kNone;
    const Value& first = dynamicArgs.empty() ? kNone : dynamicArgs[0];
    for (const auto& c : calls) {
        Component* target = c.target.get();
        // The weak reference reads null once the target is destroyed, so such a call is skipped
        // while the rest still run.
        if (!target || !c.method) continue;
        // Methods expect a pointer to their own type, which may differ from the Component pointer
        // depending on the class layout.
        void* self = target->typeInfo() && target->typeInfo()->fromComponent
                         ? target->typeInfo()->fromComponent(target)
                         : target;
        // The order of these tests decides the arguments: none for a method without parameters,
        // then the argument stored in data, then all the event's values if their number matches.
        // Otherwise only the first is passed, so an event with two values can drive a one-argument
        // method.
        if (c.method->arity == 0) {
            c.method->invoke(self, {});
        } else if (c.hasArg) {
            c.method->invoke(self, std::span<const Value>(&c.arg, 1));
        } else if (c.method->arity == dynamicArgs.size()) {
            c.method->invoke(self, dynamicArgs);
        } else {
            c.method->invoke(self, std::span<const Value>(&first, 1));
        }
    }
    // Listeners take a single value, so any further event values reach only the data calls.
    for (const auto& l : listeners_)
        l(first);
}

} // namespace engine
