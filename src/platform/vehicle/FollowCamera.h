#pragma once
// The camera that trails a car: it sits `distance` behind the target (turned with the target's heading
// only) and `height` above it, and looks at the target raised by `heightOffset`. Heading and height ease
// towards the target's with rates rotationDamping and heightDamping (1/s), the same path at any frame
// rate. Runs late in the frame, after the physics has placed the car. Disabled, it leaves its object alone.
// A ray from the car to the wanted place keeps the view clear: what stands between (a barrier, a wall, the
// ground; not other cars) pulls the camera in front of it, and it never goes below the ground.
//
// Fields: target (the car), distance (m, default 6), height (m, default 2), heightOffset (m, default 0.5),
// rotationDamping (default 3), heightDamping (default 2).
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"

namespace engine {

class GameObject;

class FollowCamera : public Component {
  public:
    Ref<GameObject> target;
    float distance = 6.0f;
    float height = 2.0f;
    float heightOffset = 0.5f;
    float rotationDamping = 3.0f;
    float heightDamping = 2.0f;

    void SetTarget(GameObject* car);
    // Jumps to the trailing position at once (after a target change or a teleport).
    void snap();

    void onEnable() override;
    void lateUpdate() override;

  private:
    void place(float dt, bool immediate);
    Vec3 keepInSight(const Vec3& look, Vec3 cam);
    bool initialised_ = false;
    float yaw_ = 0;
    float y_ = 0;
    GameObject* lastTarget_ = nullptr;
    KeptNeighbourhood aroundSightLine_, belowCamera_;
};

} // namespace engine
