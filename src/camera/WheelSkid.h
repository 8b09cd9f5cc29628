#pragma once
// The skid sensor on each wheel of the player's car: late in every frame it decides whether its wheel
// slides or spins, how strongly and where, and adds that point to the scene's skid marks.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/Wheel.h"

namespace engine {
class Rigidbody;
class ParticleSystem;
class Collider;
} // namespace engine

class SkidmarksJadid;

// How much a wheel skids: its sideways speed plus its spin against the ground, the spin weighted by 10 and
// faded out above 10 m/s of forward speed. Inputs in m/s.
float skidAmount(float lateralSpeed, float forwardSpeed, float wheelSurfaceSpeed);

// Whether a wheel on this ground throws up dust instead of laying marks: grass, dirt, gravel, sand, terrain
// and run-off areas, told by the name of the ground's object or of its material.
bool isLooseGround(const engine::Collider* ground);

class WheelSkid : public engine::Component {
  public:
    static constexpr float SKID_FX_SPEED = 0.5f;       // skid amount at which marks start
    static constexpr float MAX_SKID_INTENSITY = 20.0f; // skid amount of full opacity
    static constexpr float WHEEL_SLIP_MULTIPLIER = 10.0f;

    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<SkidmarksJadid> skidmarksController;
    engine::Ref<engine::Wheel> wheel;
    engine::WheelHit wheelHitInfo;
    // Tyre smoke on a hard slide over asphalt, dust whenever the wheel runs fast or slides on loose ground.
    engine::Ref<engine::ParticleSystem> Smoke, Dust;
    int lastSkid = -1;
    float lastFixedUpdateTime = 0;

    void awake() override;
    void fixedUpdate() override;
    void lateUpdate() override;

  private:
    void effects(bool smoke, bool dust);
    const engine::Collider* ground_ = nullptr; // the last ground and whether it is loose, told once
    bool loose_ = false;
};
