#pragma once
// The skid sensor on each wheel of the player's car: late in every frame it decides whether its wheel
// slides or spins, how strongly and where, and adds that point to the scene's skid marks.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/Wheel.h"

namespace engine {
class Rigidbody;
}

class SkidmarksJadid;

// How much a wheel skids: its sideways speed plus its spin against the ground, the spin weighted by 10 and
// faded out above 10 m/s of forward speed. Inputs in m/s.
float skidAmount(float lateralSpeed, float forwardSpeed, float wheelSurfaceSpeed);

class WheelSkid : public engine::Component {
  public:
    static constexpr float SKID_FX_SPEED = 0.5f;       // skid amount at which marks start
    static constexpr float MAX_SKID_INTENSITY = 20.0f; // skid amount of full opacity
    static constexpr float WHEEL_SLIP_MULTIPLIER = 10.0f;

    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<SkidmarksJadid> skidmarksController;
    engine::Ref<engine::Wheel> wheel;
    engine::WheelHit wheelHitInfo;
    int lastSkid = -1;
    float lastFixedUpdateTime = 0;

    void awake() override;
    void fixedUpdate() override;
    void lateUpdate() override;
};
