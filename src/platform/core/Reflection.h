#pragma once
// The component registry: every component type with its fields and public operations by name. It serves
// the scene loader (fields set from data), events bound in data, and the scenario runner.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Value.h"

namespace engine {

using Json = nlohmann::json;
class LoadContext;
class SaveContext;

enum class FieldKind {
    Bool,
    Int,
    Float,
    Double,
    String,
    Vector,
    Color,
    Quat,
    Enum,
    List,
    Record,
    ObjectRef,
    ComponentRef,
    AssetRef,
    Event,
    Property
};

// Writes made through reflection (scripts, animation clips) are counted: a system that compares component
// fields with what it built from them (physics, for collider shapes) compares again only after one.
uint64_t reflectedWrites();
void countReflectedWrite();

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    // Loads the field of `self` from data; errors go to the context.
    std::function<void(void* self, const Json& data, LoadContext& ctx)> load;
    std::function<Json(const void* self, SaveContext& ctx)> save;
    std::function<Value(void* self)> get;
    // Returns false when the value cannot be converted to the field's type.
    std::function<bool(void* self, const Value& v)> set;
    // For list fields: a pointer to element i (for records, nested navigation) or null.
    std::function<Value(void* self, size_t index)> element;
    std::function<bool(void* self, size_t index, const Value& v)> setElement;
};

struct MethodInfo {
    std::string name;
    size_t arity = 0;
    std::function<Value(void* self, std::span<const Value> args)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void); // registered base type, if any
    // Looked up once: field and method searches walk the bases in every frame the runner checks a field.
    const TypeInfo* base() const;
    bool isComponent = false;
    // Which of update, fixedUpdate and lateUpdate the type has of its own: each of the frame's moments calls
    // only the components that have it.
    bool hasUpdate = true, hasFixedUpdate = true, hasLateUpdate = true;
    std::function<std::unique_ptr<Component>()> create;
    // Turns a Component* into a pointer to this type's fields (the identity for single inheritance,
    // done through the real cast so that it stays right for any layout).
    std::function<void*(Component*)> fromComponent;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* field(std::string_view n) const;   // searches bases too
    const MethodInfo* method(std::string_view n) const; // searches bases too
    bool isA(const TypeInfo& other) const;

  private:
    mutable const TypeInfo* base_ = nullptr;
};

class TypeRegistry {
  public:
    static TypeRegistry& instance();
    TypeInfo& add(std::string name, std::type_index type);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<const TypeInfo*> all() const;

  private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>, NameHash, std::equal_to<>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// Kept once found (types register before main; a lookup made earlier is simply repeated).
template <class T> const TypeInfo* typeInfoOf() {
    static const TypeInfo* found = nullptr;
    if (!found) found = TypeRegistry::instance().find(std::type_index(typeid(T)));
    return found;
}

} // namespace engine
