#pragma once
// Base of every game and engine component. The engine calls the virtual moments in the order written at
// GameLoop::frame; components run in their order of creation within each moment.
#include <cstddef>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;

class Component : public Object {
  public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    // The registered type, or null for a type that was never registered.
    const TypeInfo* typeInfo() const { return typeInfo_; }
    std::string_view typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    // Starts a timed routine owned by this component; it runs at once up to its first wait. It ends with the
    // component and when the object is deactivated.
    void startRoutine(Routine routine);
    void stopAllRoutines();

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onDestroy() {}

  private:
    friend class GameObject;
    friend class World;
    friend class SceneBuilder;
    GameObject* gameObject_ = nullptr;
    const TypeInfo* typeInfo_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // onEnable delivered and not yet matched by onDisable
    bool destroyed_ = false;     // onDestroy delivered
    size_t worldIndex_ = 0;      // position in the world's list of components
    // Positions in the world's lists of components for update, fixedUpdate and lateUpdate, where there.
    size_t momentIndex_[3] = {static_cast<size_t>(-1), static_cast<size_t>(-1), static_cast<size_t>(-1)};
};

} // namespace engine
