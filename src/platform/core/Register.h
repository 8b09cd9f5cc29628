/*
 * Turns the typed members of a C++ class into type-erased accessors kept in a TypeInfo, so that
 * code holding only a void* and a name can read, write, load, save or call them. A registrar adds
 * the TypeInfo to the registry and passes a TypeBuilder to the describe callback, which appends
 * the fields and methods. A call goes through the stored invoke lambda to invokeWith, which
 * converts the Values to arguments and the result back to a Value. The void* must point at the
 * registered T, as fromComponent returns it, because the accessors cast it straight back.
 */
#pragma once
// Registering component and record types with their fields and operations, from a static initialiser in
// the type's .cpp:
//   const engine::ComponentRegistrar<CarSelect> reg("CarSelect", [](auto& t) {
//       t.field("Cars", &CarSelect::Cars);
//       t.method("NextCar", &CarSelect::NextCar);
//   });
#include <tuple>
#include <utility>

#include "platform/core/FieldTraits.h"

namespace engine {

namespace detail {
// A pointer parameter never clears ok: whatever the lookup gives, null included, reaches the
// method. For other types ok is cleared when FieldTraits refuses the value.
template <class A> std::decay_t<A> argFromValue(const Value& v, bool& ok) {
    using D = std::decay_t<A>;
    if constexpr (std::is_pointer_v<D> &&
                  std::is_same_v<std::remove_cv_t<std::remove_pointer_t<D>>, GameObject>) {
        return objectFromValue(v);
    } else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Component, std::remove_pointer_t<D>>) {
        using C = std::remove_cv_t<std::remove_pointer_t<D>>;
        // A component of another class than the parameter's becomes null here.
        return dynamic_cast<D>(componentFromValue(v, typeInfoOf<C>()));
    } else {
        D out{};
        if (!FieldTraits<D>::set(out, v)) ok = false;
        return out;
    }
}

// bool is tested first because it is also an integral type and would otherwise come out as an
// integer. A type that no branch names, such as const char*, gives an empty Value.
template <class R> Value resultToValue(R&& r) {
    using D = std::decay_t<R>;
    if constexpr (std::is_same_v<D, bool>)
        return Value::ofBool(r);
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
        return Value::ofInt(static_cast<int64_t>(r));
    else if constexpr (std::is_floating_point_v<D>)
        return Value::ofFloat(r);
    else if constexpr (std::is_same_v<D, std::string>)
        return Value::ofString(r);
    else if constexpr (std::is_same_v<D, Value>)
        return Value(std::forward<R>(r));
    else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<GameObject, std::remove_pointer_t<D>>)
        return Value::ofObject(r);
    else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Component, std::remove_pointer_t<D>>)
        return Value::ofComponent(r);
    else if constexpr (std::is_same_v<D, Value>)
        return std::forward<R>(r);
    else if constexpr (IsSharedAsset<D>::value)
        return Value::ofAsset(r);
    else
        return Value();
}

template <class T, class R, class... A, size_t... I>
Value invokeWith(T& self, R (T::*fn)(A...), std::span<const Value> args, std::index_sequence<I...>) {
    (void)args;
    bool ok = true;
    // Converted into a tuple first: arguments are evaluated in order, and a bad one stops the call.
    std::tuple<std::decay_t<A>...> converted{argFromValue<A>(args[I], ok)...};
    // Failure is reported as a string Value starting with character 1. The literal is in two
    // pieces because b, a and d are hex digits and would be read as part of the escape.
    if (!ok)
        return Value::ofString("\x01"
                               "bad-argument");
    if constexpr (std::is_void_v<R>) {
        (self.*fn)(std::get<I>(converted)...);
        return Value();
    } else {
        return resultToValue((self.*fn)(std::get<I>(converted)...));
    }
}
} // namespace detail

template <class T> class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // The member pointer is captured by each lambda, and F selects the FieldTraits that do the
    // conversion.
    template <class F> TypeBuilder& field(std::string name, F T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.kind = FieldTraits<F>::kind;
        f.load = [member](void* self, const Json& j, LoadContext& ctx) {
            FieldTraits<F>::load(static_cast<T*>(self)->*member, j, ctx);
        };
        f.save = [member](const void* self, SaveContext& ctx) {
            return FieldTraits<F>::save(static_cast<const T*>(self)->*member, ctx);
        };
        f.get = [member](void* self) { return FieldTraits<F>::get(static_cast<T*>(self)->*member); };
        f.set = [member](void* self, const Value& v) {
            countReflectedWrite();
            return FieldTraits<F>::set(static_cast<T*>(self)->*member, v);
        };
        // The element accessors stay empty for fields that are not vectors, so test them before
        // calling.
        if constexpr (IsVector<F>::value) {
            f.element = [member](void* self, size_t i) {
                return FieldTraits<F>::element(static_cast<T*>(self)->*member, i);
            };
            f.setElement = [member](void* self, size_t i, const Value& v) {
                countReflectedWrite();
                return FieldTraits<F>::setElement(static_cast<T*>(self)->*member, i, v);
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A value computed by code (class-wide state, derived values); set is optional.
    template <class G>
    TypeBuilder& property(std::string name, G getter, std::function<bool(T&, const Value&)> setter = {}) {
        // A property gets no load or save, so SceneLoader refuses it under "fields" and leaves it
        // out of a copy.
        FieldInfo f;
        f.name = std::move(name);
        f.kind = FieldKind::Property;
        f.get = [getter](void* self) { return detail::resultToValue(getter(*static_cast<T*>(self))); };
        // Without a setter, set stays empty and the property can only be read.
        if (setter)
            f.set = [setter](void* self, const Value& v) {
                countReflectedWrite();
                return setter(*static_cast<T*>(self), v);
            };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // The signature does not match const member functions.
    template <class R, class... A> TypeBuilder& method(std::string name, R (T::*fn)(A...)) {
        MethodInfo m;
        m.name = std::move(name);
        m.arity = sizeof...(A);
        // The size check keeps args[I] in range. For a method of two parameters, one argument is
        // refused and a third is ignored.
        m.invoke = [fn](void* self, std::span<const Value> args) -> Value {
            if (args.size() < sizeof...(A))
                return Value::ofString("\x01"
                                       "bad-argument");
            return detail::invokeWith(*static_cast<T*>(self), fn, args, std::index_sequence_for<A...>{});
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }

  private:
    TypeInfo& info_;
};

template <class T, class Base = Component> struct ComponentRegistrar {
    template <class F> ComponentRegistrar(const char* name, F describe) {
        static_assert(std::is_base_of_v<Component, T>);
        TypeInfo& info = TypeRegistry::instance().add(name, typeid(T));
        info.isComponent = true;
        // A type derived from another registered component has to name it as Base, or no base type
        // is recorded.
        if constexpr (!std::is_same_v<Base, Component>) info.baseType = typeid(Base);
        // An abstract type, or one without a default constructor, keeps create empty; scene files
        // then cannot create it and saveObject skips it.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.create = [] { return std::unique_ptr<Component>(new T()); };
        info.fromComponent = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
        // A type that declares none of the per-frame moments finds them in Component itself.
        using Moment = void (Component::*)();
        // The type of &T::update names the class that declares it, so an update() inherited from a
        // class between T and Component counts as present. An overloaded update() would not
        // compile here.
        info.hasUpdate = !std::is_same_v<decltype(&T::update), Moment>;
        info.hasFixedUpdate = !std::is_same_v<decltype(&T::fixedUpdate), Moment>;
        info.hasLateUpdate = !std::is_same_v<decltype(&T::lateUpdate), Moment>;
        TypeBuilder<T> b(info);
        describe(b);
    }
    ComponentRegistrar(const char* name) : ComponentRegistrar(name, [](TypeBuilder<T>&) {}) {}
};

// Records get fields and methods but neither create nor fromComponent.
template <class T> struct RecordRegistrar {
    template <class F> RecordRegistrar(const char* name, F describe) {
        TypeInfo& info = TypeRegistry::instance().add(name, typeid(T));
        TypeBuilder<T> b(info);
        describe(b);
    }
};

} // namespace engine
