#pragma once
// Scene objects and their placement in the hierarchy.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace engine {

class GameObject;
class Scene;

// Local placement relative to the parent, with world placement derived on demand.
class Transform {
  public:
    // Only the address is stored here: the GameObject passes itself while it is still being
    // constructed, so nothing may be called through it yet.
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const { return parent_; }
    Transform& root();
    // Re-parents (null: a root of the object's scene). With worldPositionStays the world placement is kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    bool isChildOf(const Transform& other) const;

    int childCount() const { return static_cast<int>(children_.size()); }
    // Null for an index outside [0, childCount).
    Transform* child(int index) const;
    // This is the live list, not a copy. A loop whose body re-parents, adds or removes children
    // must run over a copy, or its iterators may become invalid.
    const std::vector<Transform*>& children() const { return children_; }
    // A direct child by name, or a path of names separated by '/'; inactive children count.
    Transform* find(std::string_view path) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    // Computed from the quaternion, so angles that were set may read back as different numbers for
    // the same rotation. Code that counts an angle up should keep its own value.
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(const Vec3& e) { setLocalRotation(Quat::euler(e)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    void setLocalPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vec3& e) { setRotation(Quat::euler(e)); }

    // The three axes use the rotation alone, so a scaled object does not stretch them.
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    // Neither position nor scale enters here; transformVector below adds the scale. With no
    // rotation and a world scale of (2, 2, 2), the input (0, 0, 1) stays (0, 0, 1) here and
    // becomes (0, 0, 2) there.
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const { return rotation().inverse() * world; }
    Vec3 transformVector(const Vec3& local) const { return rotation() * scale(lossyScale(), local); }

    void translate(const Vec3& delta, bool inWorldSpace = false);
    void rotate(const Vec3& eulerDegrees, bool inWorldSpace = false);
    void lookAt(const Vec3& target, const Vec3& up = Vec3::up());

    // Set by every change of this transform or an ancestor; physics clears it after syncing a body.
    bool hasChanged = true;

    // A system that keeps something built from this placement (physics, for a collider) watches the
    // transform: every change to a watched transform, or to one above it, is counted in watchedChanges(),
    // so the system looks through its transforms only after one.
    void watch() { ++watchers_; }
    void unwatch() { watchers_ -= watchers_ > 0; }
    static uint64_t watchedChanges() { return watchedChanges_; }

  private:
    friend class GameObject;
    friend class World;
    friend class SceneBuilder;
    // Also forgets the world placement worked out for this transform and those under it.
    void markChanged();

    // The world position and rotation, kept from the last time they were worked out until this transform
    // or one above it changes (most are read many times a frame and change at most once).
    enum : uint8_t { kWorldPosition = 1, kWorldRotation = 2 };
    mutable uint8_t known_ = 0;
    mutable Vec3 worldPosition_{};
    mutable Quat worldRotation_{};
    uint16_t watchers_ = 0;
    static inline uint64_t watchedChanges_ = 0;

    // Taken from a reference, hence not null from construction on.
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_ = Vec3::one();
};

// c as a T (or a type derived from it), or null. A dynamic_cast that fails compares type names with strcmp,
// and the game asks for components in every frame, so the answer is remembered per dynamic type in a small
// table indexed by the type's address (the engine runs on one thread).
template <class T> T* componentAs(Component* c) {
    struct Seen {
        const std::type_info* type = nullptr;
        bool is = false;
    };
    static Seen seen[32];
    const std::type_info* type = &typeid(*c);
    Seen& slot = seen[(reinterpret_cast<uintptr_t>(type) >> 4) & 31];
    if (slot.type != type) slot = {type, dynamic_cast<T*>(c) != nullptr};
    if (!slot.is) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);
}

// Screen rectangle of a widget: anchor in the parent rect (0..1), pivot, offset position and size in pixels.
struct UiRect {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{};
    Vec2 size{100, 30};
};

class GameObject : public Object {
  public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    bool isPersistent() const;

    uint64_t creationOrder() const { return creationOrder_; }

    // The rect below exists with its default values on every object, so its contents do not tell
    // whether it was ever filled in.
    bool hasRect = false;
    UiRect rect;

    // T needs a default constructor. The raw pointer is read before the move because the
    // unique_ptr is empty afterwards; the caller gets a pointer it does not own.
    template <class T> T* addComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        attach(std::move(c), typeInfoFor(typeid(T)));
        return raw;
    }
    Component* addComponent(const TypeInfo& type);

    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get()); t && !c->destroyPending()) return t;
        return nullptr;
    }
    template <class T> void getComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get()); t && !c->destroyPending()) out.push_back(t);
    }
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto* ch : transform_.children())
            if (auto* t = ch->gameObject().template getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        getComponents(out);
        for (auto* ch : transform_.children())
            ch->gameObject().template getComponentsInChildren<T>(out, includeInactive);
    }
    template <class T> T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().template getComponent<T>()) return c;
        return nullptr;
    }
    // By registered type name; subtypes match.
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class World;
    friend class SceneBuilder;
    friend class Transform;
    friend class Component;
    static const TypeInfo* typeInfoFor(const std::type_info& t);
    void attach(std::unique_ptr<Component> c, const TypeInfo* type);
    void refreshActive(bool parentActive);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // A stored result that spares each query a climb through the parents. It has to be refreshed
    // when activeSelf_ or the state of a parent changes.
    bool activeInHierarchy_ = true;
    bool live_ = false; // registered with the world (not a staging copy being loaded)
    Scene* scene_ = nullptr;
    // Declared before components_, so it is destroyed after them and a component's destructor can
    // still reach the transform.
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t creationOrder_ = 0;
    size_t worldIndex_ = 0;
};

} // namespace engine
