#pragma once
// A wheel with its suspension, simulated on the body above it (the nearest Rigidbody on this object or
// an ancestor). The suspension is a ray from the wheel's top of travel straight down the object's −y
// axis, length suspensionDistance + radius, that skips its own car. Forces come from the friction curves
// and the load; the wheel has its own spin.
//
// Fields (scene data; the physics reads them every step):
//   center                 local point of the wheel centre at full compression (top of travel), m
//   radius                 m (default 0.5)
//   mass                   kg, for the spin inertia ½·m·r² (default 20)
//   suspensionDistance     travel, m (default 0.3)
//   suspensionSpring       {spring N/m, damper N·s/m, targetPosition 0..1}
//   forceAppPointDistance  how far above the contact the suspension and tyre forces act, m (default 0:
//                          at the contact; higher values reduce body roll)
//   wheelDampingRate       spin damping, N·m per rad/s (default 0.25)
//   antiRoll               N/m: the anti-roll bar to the wheel across the axle (the wheel of the same body
//                          on the other side, nearest along it); the pair uses the mean of its two values
//                          (default 0: none)
//   forwardFriction        curve along the rolling direction (defaults 0.4, 1, 0.8, 0.5, stiffness 1)
//   sidewaysFriction       curve across it (defaults 0.2, 1, 0.5, 0.75, stiffness 1)
//   motorTorque            N·m, signed (positive drives forward)
//   brakeTorque            N·m, ≥ 0, opposes the spin and holds a wheel at rest
//   steerAngle             degrees about the object's up axis, positive to the right
//   model                  optional visual wheel placed and spun every frame (not this object or an
//                          ancestor of it)
// Read-outs: rpm, isGrounded, getGroundHit, getWorldPose, sprungMass, compression.
#include "platform/core/Component.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/physics/TireModel.h"
#include "platform/physics/WheelRest.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class PhysicsWorld;

struct WheelHit {
    Vec3 point;            // contact on the ground, world
    Vec3 normal;           // ground normal
    Vec3 forwardDir;       // rolling direction on the ground plane
    Vec3 sidewaysDir;      // to the wheel's right on the ground plane
    float force = 0;       // suspension force, N (the tyre's load)
    float forwardSlip = 0; // see TireModel.h for the signs
    float sidewaysSlip = 0;
    Collider* collider = nullptr;
};

class Wheel : public Component {
  public:
    Vec3 center;
    float radius = 0.5f;
    float mass = 20.0f;
    float suspensionDistance = 0.3f;
    JointSpring suspensionSpring;
    float forceAppPointDistance = 0.0f;
    float wheelDampingRate = 0.25f;
    float antiRoll = 0.0f;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;
    Ref<GameObject> model;

    float rpm() const { return tire::rpmFromOmega(omega_); }
    // Spin, rad/s (positive rolling forward).
    float angularVelocity() const { return omega_; }
    bool isGrounded() const { return grounded_; }
    // False (and `hit` untouched) while the wheel is in the air.
    bool getGroundHit(WheelHit& hit) const;
    // Centre and rotation (steer and spin) of the wheel as the physics last placed it.
    void getWorldPose(Vec3& position, Quat& rotation) const;
    // Compression, m (0 fully extended).
    float compression() const { return compression_; }
    // Part of the body's weight this wheel carries at rest, kg.
    float sprungMass() const { return sprungMass_; }
    Rigidbody* attachedRigidbody() const { return body_.get(); }
    // Stops the spin (a car put down somewhere else).
    void stopSpin() { omega_ = 0; }

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

  private:
    friend class PhysicsWorld;
    friend class WheelSimulation;
    friend class WheelRest;
    // The pose for a wheel centre `c` and strut rotation `r` given in one frame, in that frame.
    void poseFrom(const Vec3& c, const Quat& r, Vec3& position, Quat& rotation) const;
    Ref<Rigidbody> body_;
    bool registered_ = false;
    float omega_ = 0;
    float spinAngle_ = 0; // degrees
    float compression_ = 0;
    float sprungMass_ = 0;
    bool grounded_ = false;
    WheelHit hit_;
    WheelRestState rest_; // before the body's last step (WheelRest.h)
    // The model's last pose from the placements between the wheel and the model's parent, and what it
    // came from (centre, strut rotation, travel, compression, grounded, steer, spin): a car at rest poses
    // its wheels without working them out again.
    std::array<float, 12> poseInputs_{};
    Vec3 posePosition_;
    Quat poseRotation_;
    bool poseKnown_ = false;
};

} // namespace engine

RACEGAME_RECORD(engine::WheelFrictionCurve)
RACEGAME_RECORD(engine::JointSpring)
