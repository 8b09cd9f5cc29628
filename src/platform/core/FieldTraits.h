/*
 * Maps a C++ field type, at compile time, to a FieldKind tag and four static functions: load and
 * save work with JSON, get and set with a Value. Load reports bad data through the LoadContext,
 * while set returns false and leaves reporting to its caller. Lists call the traits of their
 * element type, and records pass their address and TypeInfo to the detail functions, so nested
 * data is handled by the same rules. References to objects and components are resolved after load
 * has returned, through a stored pointer to the field, so a loaded field must stay at its address
 * until then.
 */
#pragma once
// How each kind of field is read from scene data, written back (for copies), read and set by the runner.
#include <charconv>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Numbers.h"
#include "platform/core/Reflection.h"
#include "platform/math/Math.h"

namespace engine {

// Writing objects back to data: paths inside the copied tree, handles for everything else.
class SaveContext {
  public:
    // Not owned, and null until the caller sets it. The tree it points to must stay alive while
    // references are being written.
    const GameObject* root = nullptr;
    std::vector<std::shared_ptr<Asset>> extraAssets;
    std::string objectReference(const GameObject* o) const;
    std::string componentReference(const Component* c) const;
    // Unlike the two functions above this one is not const, so saving an asset field may change
    // the context. That is why save takes the context by non-const reference.
    std::string assetReference(const std::shared_ptr<Asset>& a);
};

// Enum names, declared next to the enum with RACEGAME_ENUM(Type, "First", "Second", ...).
template <class E> struct EnumNames { static constexpr bool defined = false; };
// Use it at global scope, after the enum is complete and before any code uses the traits of that
// enum, because a specialisation must be declared before its first use. Names are matched by
// position: the first stands for value 0, the second for 1, and so on, so an enum with gaps or
// another starting value would get the wrong names. The array is a function static, so the
// returned span stays valid.
#define RACEGAME_ENUM(E, ...)                                                                                \
    template <> struct engine::EnumNames<E> {                                                                \
        static constexpr bool defined = true;                                                                \
        static std::span<const char* const> names() {                                                        \
            static const char* const n[] = {__VA_ARGS__};                                                    \
            return n;                                                                                        \
        }                                                                                                    \
    };

// Plain data records nested in components (a friction curve), declared with RACEGAME_RECORD(Type) and
// registered with RecordRegistrar.
template <class T> struct IsRecord : std::false_type {};
// The same placement rule applies: global scope, before the first use of the type's traits. It
// only selects the record traits below; the type must also have a TypeInfo, since those traits
// dereference the result of typeInfoOf.
#define RACEGAME_RECORD(T)                                                                                   \
    template <> struct engine::IsRecord<T> : std::true_type {};

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using Element = T; };
// The constraint below limits this to pointers whose target derives from Asset. A shared_ptr to
// anything else stays false here and so gets no traits. The target must be a complete type where
// this is checked.
template <class T> struct IsSharedAsset : std::false_type {};
template <class T>
requires std::is_base_of_v<Asset, T>
struct IsSharedAsset<std::shared_ptr<T>> : std::true_type {
    using Target = T;
};

namespace detail {
// Callers pass an uninitialised double and read it after a true result, so the function must write
// out whenever it returns true.
bool numberFrom(const Json& j, double& out);
// The number of floats read comes back in count, which the caller uses to decide how many
// components to overwrite. The buffer must have room for maxCount floats.
bool floatsFrom(const Json& j, float* out, int minCount, int maxCount, int& count);
Value vectorValue(const float* v, int n);
bool vectorFromValue(const Value& v, float* out, int n);
bool parseNumber(std::string_view s, double& out);
// Looks a value's text up when a string is given where a number is wanted (runner arguments).
bool valueToNumber(const Value& v, double& out);
GameObject* objectFromValue(const Value& v);
Component* componentFromValue(const Value& v, const TypeInfo* wanted);
// The void pointer carries no type of its own, so self must point to an object of exactly the type
// that the TypeInfo describes. The record traits guarantee this by taking both from the same T.
void loadRecord(void* self, const TypeInfo& type, const Json& j, LoadContext& ctx);
Json saveRecord(const void* self, const TypeInfo& type, SaveContext& ctx);
void loadEvent(Event& e, const Json& j, LoadContext& ctx);
Json saveEvent(const Event& e, SaveContext& ctx);
std::shared_ptr<Asset> loadAssetReference(const Json& j, LoadContext& ctx);
Component* pickComponent(GameObject* o, std::string_view typeName, const TypeInfo* wanted);
// The callback receives a plain Component pointer and does the cast to the field's own type
// itself, which keeps this function free of templates.
void deferComponentRef(const std::string& path, LoadContext& ctx, const TypeInfo* wanted,
                       std::function<void(Component*)> assign);
} // namespace detail

// Has no general definition on purpose of the design below: a field type without a specialisation
// fails to compile instead of being skipped at run time.
template <class T> struct FieldTraits;

template <> struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static void load(bool& f, const Json& j, LoadContext& ctx) {
        // Besides true and false, the integers 0 and 1 are accepted. A 2 is an error, and so is
        // 1.0, because JSON stores it as a floating-point number.
        if (j.is_boolean())
            f = j.get<bool>();
        else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1))
            f = j.get<int64_t>() == 1;
        else
            ctx.error("expected true or false");
    }
    static Json save(const bool& f, SaveContext&) { return f; }
    static Value get(const bool& f) { return Value::ofBool(f); }
    // Text must match one of the listed words exactly, in lower case, so "True" and "yes" are
    // refused. Numbers are looser than in load: any non-zero value, such as 2 or 0.5, gives true.
    static bool set(bool& f, const Value& v) {
        if (v.kind == Value::Kind::String) {
            if (v.s == "true" || v.s == "on" || v.s == "1") {
                f = true;
                return true;
            }
            if (v.s == "false" || v.s == "off" || v.s == "0") {
                f = false;
                return true;
            }
            return false;
        }
        if (!v.isNumber()) return false;
        f = v.asNumber() != 0;
        return true;
    }
};

template <class T>
requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) struct FieldTraits<T> {
    // Integers of any width and sign share the Int kind. The exact width still matters when
    // storing, where numberFits checks against the type of the field.
    static constexpr FieldKind kind = std::is_integral_v<T>      ? FieldKind::Int
                                      : std::is_same_v<T, float> ? FieldKind::Float
                                                                 : FieldKind::Double;
    static void load(T& f, const Json& j, LoadContext& ctx) {
        double d;
        if (!detail::numberFrom(j, d)) return ctx.error("expected a number");
        // numberFits takes the field itself and stores the number there when it fits; there is no
        // separate assignment. Text such as "300" for an 8-bit field therefore ends in an error
        // naming the permitted range, not in a wrapped value.
        if (!numberFits(d, f)) return ctx.error("expected " + numberRange<T>() + ", got " + j.dump());
    }
    static Json save(const T& f, SaveContext&) { return f; }
    static Value get(const T& f) {
        if constexpr (std::is_integral_v<T>)
            return Value::ofInt(static_cast<int64_t>(f));
        else {
            Value v = Value::ofFloat(static_cast<double>(f));
            // Value holds floating-point numbers as double, so this flag records that the number
            // came from a float field.
            v.single = std::is_same_v<T, float>;
            return v;
        }
    }
    static bool set(T& f, const Value& v) {
        double d;
        // The order matters: d has no value until valueToNumber succeeds, and the short circuit
        // keeps numberFits from reading it before then.
        return detail::valueToNumber(v, d) && numberFits(d, f);
    }
};

template <> struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    // Null counts as an empty string, but numbers and flags are not converted here, unlike in set.
    static void load(std::string& f, const Json& j, LoadContext& ctx) {
        if (j.is_string())
            f = j.get<std::string>();
        else if (j.is_null())
            f.clear();
        else
            ctx.error("expected a string");
    }
    static Json save(const std::string& f, SaveContext&) { return f; }
    static Value get(const std::string& f) { return Value::ofString(f); }
    // Cannot fail: a value of another kind is stored as its text form.
    static bool set(std::string& f, const Value& v) {
        f = v.kind == Value::Kind::String ? v.s : v.toString();
        return true;
    }
};

// Shared code for types made of N floats, where Min is the smallest count accepted from JSON. V
// must consist of N consecutive floats with nothing before them, because data() reinterprets its
// address as a float array.
template <class V, int N, int Min, FieldKind K> struct FloatVectorTraits {
    static constexpr FieldKind kind = K;
    static float* data(V& v) { return reinterpret_cast<float*>(&v); }
    static const float* data(const V& v) { return reinterpret_cast<const float*>(&v); }
    static void load(V& f, const Json& j, LoadContext& ctx) {
        int count = 0;
        // Values are read here first, so a rejected array leaves the field untouched. Four slots
        // are the limit for N.
        float tmp[4] = {0, 0, 0, 1};
        // With Min 3 and N 4 the message reads "expected an array of 3 to 4 numbers"; with both at
        // 3 it reads "expected an array of 3 numbers".
        if (!detail::floatsFrom(j, tmp, Min, N, count))
            return ctx.error("expected an array of " + std::to_string(Min == N ? N : Min) +
                             (Min == N ? "" : " to " + std::to_string(N)) + " numbers");
        float* d = data(f);
        // Copies just the components that were given. If a type allows fewer than N, the rest keep
        // the values the field already had.
        for (int i = 0; i < count; ++i)
            d[i] = tmp[i];
    }
    static Json save(const V& f, SaveContext&) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i)
            a.push_back(data(f)[i]);
        return a;
    }
    static Value get(const V& f) { return detail::vectorValue(data(f), N); }
    static bool set(V& f, const Value& v) { return detail::vectorFromValue(v, data(f), N); }
};
template <> struct FieldTraits<Vec2> : FloatVectorTraits<Vec2, 2, 2, FieldKind::Vector> {};
template <> struct FieldTraits<Vec3> : FloatVectorTraits<Vec3, 3, 3, FieldKind::Vector> {};
template <> struct FieldTraits<Vec4> : FloatVectorTraits<Vec4, 4, 4, FieldKind::Vector> {};
template <> struct FieldTraits<Color> : FloatVectorTraits<Color, 4, 3, FieldKind::Color> {
    // Hides the load of the base, so colours are read by their own function, while save, get and
    // set still come from the shared code and handle all four components.
    static void load(Color& f, const Json& j, LoadContext& ctx);
};

// Rotations are written as Euler degrees [pitch, yaw, roll].
template <> struct FieldTraits<Quat> {
    static constexpr FieldKind kind = FieldKind::Quat;
    // Goes through the Vec3 traits, so the accepted format and the error message are those of a
    // three-number array.
    static void load(Quat& f, const Json& j, LoadContext& ctx) {
        Vec3 e;
        FieldTraits<Vec3>::load(e, j, ctx);
        f = Quat::euler(e);
    }
    // The angles are computed back from the quaternion, so they may differ from those loaded while
    // describing the same rotation. For instance, a yaw of 370 degrees and one of 10 are the same
    // turn.
    static Json save(const Quat& f, SaveContext& ctx) {
        return FieldTraits<Vec3>::save(f.eulerAngles(), ctx);
    }
    static Value get(const Quat& f) { return FieldTraits<Vec3>::get(f.eulerAngles()); }
    static bool set(Quat& f, const Value& v) {
        Vec3 e;
        // Parsed into a local first, so a refused value does not disturb the current rotation.
        if (!FieldTraits<Vec3>::set(e, v)) return false;
        f = Quat::euler(e);
        return true;
    }
};

template <class E>
requires std::is_enum_v<E>
struct FieldTraits<E> {
    static constexpr FieldKind kind = FieldKind::Enum;
    // Empty for an enum without declared names. Such an enum can still be loaded and saved by
    // number, but no text will match it by name.
    static std::span<const char* const> names() {
        if constexpr (EnumNames<E>::defined)
            return EnumNames<E>::names();
        else
            return {};
    }
    static bool fromName(E& f, std::string_view n) {
        auto ns = names();
        for (size_t i = 0; i < ns.size(); ++i)
            if (n == ns[i]) {
                // The position in the name list is the enum value: with "Low", "High" declared,
                // "High" has index 1 and becomes value 1. Matching is case-sensitive.
                f = static_cast<E>(i);
                return true;
            }
        return false;
    }
    // A value by number: any that the enum's type holds (the game copes with a value that has no name).
    static bool fromNumber(E& f, double d) {
        std::underlying_type_t<E> i{};
        if (!numberFits(d, i)) return false;
        f = static_cast<E>(i);
        return true;
    }
    static void load(E& f, const Json& j, LoadContext& ctx) {
        if (j.is_string()) {
            if (!fromName(f, j.get<std::string>())) ctx.error("unknown value '" + j.get<std::string>() + "'");
        } else if (j.is_number_integer()) {
            // Only integers reach this call, so 1.5 in the data is reported as "expected a name"
            // below. The check is against the underlying type, not the number of declared names.
            if (!fromNumber(f, j.get<double>())) ctx.error("no value number " + j.dump());
        } else {
            ctx.error("expected a name");
        }
    }
    static Json save(const E& f, SaveContext&) {
        auto ns = names();
        // A negative value becomes a huge size_t and so fails the bounds test, which makes one
        // comparison enough for both ends. Values outside the names are written as numbers, which
        // load accepts again.
        size_t i = static_cast<size_t>(f);
        if (i < ns.size()) return ns[i];
        return static_cast<int>(f);
    }
    static Value get(const E& f) {
        auto ns = names();
        size_t i = static_cast<size_t>(f);
        return i < ns.size() ? Value::ofString(ns[i]) : Value::ofInt(static_cast<int>(f));
    }
    static bool set(E& f, const Value& v) {
        // Names are tried before numbers. With "Low", "High" declared, the text "High" gives 1
        // here, and the text "1" falls through to the numeric route and gives the same value.
        if (v.kind == Value::Kind::String && fromName(f, v.s)) return true;
        double d;
        return detail::valueToNumber(v, d) && fromNumber(f, d);
    }
};

template <> struct FieldTraits<Ref<GameObject>> {
    static constexpr FieldKind kind = FieldKind::ObjectRef;
    static void load(Ref<GameObject>& f, const Json& j, LoadContext& ctx) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            f.reset();
            return;
        }
        if (!j.is_string()) return ctx.error("expected an object path");
        // The object named by the path may not exist yet while loading is under way, so the lookup
        // is deferred. The lambda keeps the address of the field, and moving or destroying the
        // field before the references are resolved would leave it dangling.
        Ref<GameObject>* target = &f;
        ctx.deferReference(j.get<std::string>(), [target](GameObject* o, std::string&) {
            target->reset(o);
            return true;
        });
    }
    static Json save(const Ref<GameObject>& f, SaveContext& ctx) {
        if (!f) return nullptr;
        return ctx.objectReference(f.get());
    }
    static Value get(const Ref<GameObject>& f) { return Value::ofObject(f.get()); }
    static bool set(Ref<GameObject>& f, const Value& v) {
        if (v.kind == Value::Kind::None) {
            f.reset();
            return true;
        }
        // A value that names no object is refused and the old reference stays. Clearing takes an
        // explicit None value.
        GameObject* o = detail::objectFromValue(v);
        if (!o) return false;
        f.reset(o);
        return true;
    }
};

template <class T>
requires std::is_base_of_v<Component, T>
struct FieldTraits<Ref<T>> {
    static constexpr FieldKind kind = FieldKind::ComponentRef;
    static void load(Ref<T>& f, const Json& j, LoadContext& ctx) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            f.reset();
            return;
        }
        if (!j.is_string()) return ctx.error("expected a component reference");
        Ref<T>* target = &f;
        // Deferred like an object reference, with the same need for a stable field address. The
        // dynamic_cast gives null if the component found is not a T, which then empties the
        // reference.
        detail::deferComponentRef(j.get<std::string>(), ctx, typeInfoOf<T>(),
                                  [target](Component* c) { target->reset(dynamic_cast<T*>(c)); });
    }
    static Json save(const Ref<T>& f, SaveContext& ctx) {
        if (!f) return nullptr;
        return ctx.componentReference(f.get());
    }
    static Value get(const Ref<T>& f) { return Value::ofComponent(f.get()); }
    static bool set(Ref<T>& f, const Value& v) {
        if (v.kind == Value::Kind::None) {
            f.reset();
            return true;
        }
        // The wanted type guides the lookup and the cast then checks the result, so a missing
        // component and one of the wrong class both return false with the field unchanged.
        T* c = dynamic_cast<T*>(detail::componentFromValue(v, typeInfoOf<T>()));
        if (!c) return false;
        f.reset(c);
        return true;
    }
};

template <class T>
requires IsSharedAsset<T>::value struct FieldTraits<T> {
    using A = typename IsSharedAsset<T>::Target;
    static constexpr FieldKind kind = FieldKind::AssetRef;
    static void load(T& f, const Json& j, LoadContext& ctx) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            f.reset();
            return;
        }
        // Loaded at once, not deferred, since an asset does not depend on other objects of the
        // scene. When nothing comes back, the field keeps its earlier value.
        auto a = detail::loadAssetReference(j, ctx);
        if (!a) return;
        // The database hands out plain Asset pointers, so the cast confirms the kind before the
        // field is replaced.
        auto typed = std::dynamic_pointer_cast<A>(a);
        if (!typed) return ctx.error("asset " + j.get<std::string>() + " is of the wrong kind");
        f = std::move(typed);
    }
    static Json save(const T& f, SaveContext& ctx) {
        if (!f) return nullptr;
        return ctx.assetReference(f);
    }
    static Value get(const T& f) { return Value::ofAsset(f); }
    static bool set(T& f, const Value& v) {
        if (v.kind == Value::Kind::None) {
            f.reset();
            return true;
        }
        std::shared_ptr<Asset> a = v.asset;
        // Text is treated as an asset reference and loaded on the spot. The error text is dropped:
        // a failed load shows up as a null pointer, which fails the cast below and returns false.
        if (v.kind == Value::Kind::String) {
            std::string kind, name, error;
            if (!AssetDatabase::instance().parseReference(v.s, kind, name)) return false;
            a = AssetDatabase::instance().load(kind, name, error);
        }
        auto typed = std::dynamic_pointer_cast<A>(a);
        if (!typed) return false;
        f = std::move(typed);
        return true;
    }
};

template <> struct FieldTraits<Event> {
    static constexpr FieldKind kind = FieldKind::Event;
    static void load(Event& f, const Json& j, LoadContext& ctx) { detail::loadEvent(f, j, ctx); }
    static Json save(const Event& f, SaveContext& ctx) { return detail::saveEvent(f, ctx); }
    // An event reads as the number of its data-bound calls; listeners added in code are not
    // counted. It cannot be assigned through set.
    static Value get(const Event& f) { return Value::ofInt(static_cast<int64_t>(f.calls.size())); }
    static bool set(Event&, const Value&) { return false; }
};

template <class T>
requires IsRecord<T>::value struct FieldTraits<T> {
    static constexpr FieldKind kind = FieldKind::Record;
    static const TypeInfo& info() { return *typeInfoOf<T>(); }
    static void load(T& f, const Json& j, LoadContext& ctx) { detail::loadRecord(&f, info(), j, ctx); }
    static Json save(const T& f, SaveContext& ctx) { return detail::saveRecord(&f, info(), ctx); }
    // Passes the address of the record itself, with const removed, so its nested fields can be
    // reached through the TypeInfo. The owner of the record must outlive such use.
    static Value get(const T& f) { return Value::ofRecord(const_cast<T*>(&f), &info()); }
    static bool set(T&, const Value&) { return false; }
};

template <class T>
requires IsVector<T>::value struct FieldTraits<T> {
    using E = typename IsVector<T>::Element;
    static constexpr FieldKind kind = FieldKind::List;
    static void load(T& f, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) return ctx.error("expected a list");
        // Sized first: deferred references point into the elements, which must not move afterwards.
        f.clear();
        f.resize(j.size());
        std::string base = ctx.pointer;
        for (size_t i = 0; i < j.size() && !ctx.failed(); ++i) {
            // The pointer names the element being read, so an error can be placed: with base
            // "/points", the third element is "/points/2". It is put back after the loop, also
            // when an error ended it early.
            ctx.pointer = base + "/" + std::to_string(i);
            FieldTraits<E>::load(f[i], j[i], ctx);
        }
        ctx.pointer = base;
    }
    static Json save(const T& f, SaveContext& ctx) {
        Json a = Json::array();
        for (const auto& e : f)
            a.push_back(FieldTraits<E>::save(e, ctx));
        return a;
    }
    static Value get(const T& f) {
        Value v;
        v.kind = Value::Kind::List;
        v.list.reserve(f.size());
        for (const auto& e : f)
            v.list.push_back(FieldTraits<E>::get(e));
        return v;
    }
    static bool set(T& f, const Value& v) {
        if (v.kind != Value::Kind::List) return false;
        // Built aside and moved in at the end, so one bad element leaves the whole old list in
        // place. Since records and events refuse set, a list of them accepts just an empty list.
        T out(v.list.size());
        for (size_t i = 0; i < v.list.size(); ++i)
            if (!FieldTraits<E>::set(out[i], v.list[i])) return false;
        f = std::move(out);
        return true;
    }
    // An index past the end gives an empty Value here and false in setElement; neither one grows
    // the list.
    static Value element(T& f, size_t i) { return i < f.size() ? FieldTraits<E>::get(f[i]) : Value(); }
    static bool setElement(T& f, size_t i, const Value& v) {
        return i < f.size() && FieldTraits<E>::set(f[i], v);
    }
};

// Lists of flags: std::vector<bool> packs its elements, so they are read and written by value.
template <> struct FieldTraits<std::vector<bool>> {
    static constexpr FieldKind kind = FieldKind::List;
    static void load(std::vector<bool>& f, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) return ctx.error("expected a list");
        f.assign(j.size(), false);
        std::string base = ctx.pointer;
        for (size_t i = 0; i < j.size() && !ctx.failed(); ++i) {
            ctx.pointer = base + "/" + std::to_string(i);
            // Each flag passes through a real bool, because f[i] returns a temporary proxy object.
            // No deferred pointers are involved, so element addresses do not matter here.
            bool b = false;
            FieldTraits<bool>::load(b, j[i], ctx);
            f[i] = b;
        }
        ctx.pointer = base;
    }
    static Json save(const std::vector<bool>& f, SaveContext&) {
        Json a = Json::array();
        for (bool b : f)
            a.push_back(b);
        return a;
    }
    static Value get(const std::vector<bool>& f) {
        Value v;
        v.kind = Value::Kind::List;
        v.list.reserve(f.size());
        for (bool b : f)
            v.list.push_back(Value::ofBool(b));
        return v;
    }
    static bool set(std::vector<bool>& f, const Value& v) {
        if (v.kind != Value::Kind::List) return false;
        // As with other lists, the old flags survive if any element is refused.
        std::vector<bool> out(v.list.size());
        for (size_t i = 0; i < v.list.size(); ++i) {
            bool b = false;
            if (!FieldTraits<bool>::set(b, v.list[i])) return false;
            out[i] = b;
        }
        f = std::move(out);
        return true;
    }
    static Value element(std::vector<bool>& f, size_t i) {
        return i < f.size() ? Value::ofBool(f[i]) : Value();
    }
    static bool setElement(std::vector<bool>& f, size_t i, const Value& v) {
        bool b = false;
        if (i >= f.size() || !FieldTraits<bool>::set(b, v)) return false;
        f[i] = b;
        return true;
    }
};

} // namespace engine
