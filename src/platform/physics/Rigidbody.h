#pragma once
// A body moved by the physics. Its placement is the object's Transform: the physics writes it after every
// step, and a placement set by code (or a scene load) is taken over at the next step. Colliders on this
// object and on children (down to the next body) make up its shape.
//
// Fields (scene data):
//   mass            kg, default 1
//   centerOfMass    local point, m (default the object's origin; set it for cars)
//   drag            linear damping rate, 1/s: velocity decays as e^(−drag·t); default 0
//   angularDrag     angular damping rate, 1/s; default 0.05
//   useGravity      default true
//   isKinematic     moved only by code (placement or movePosition); pushes dynamic bodies, is not pushed
// Run-time state (also fields for the runner): velocity, angularVelocity (world, m/s and rad/s).
//
// Forces added between steps are summed and applied at the next physics step.
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/physics/Collision.h"
#include "platform/physics/WheelRest.h"

class btRigidBody;

namespace engine {

class PhysicsWorld;
struct PhysicsBodyRecord;

class Rigidbody : public Component {
  public:
    ~Rigidbody() override;

    float mass = 1.0f;
    Vec3 centerOfMass;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    // A car body on wheels sleeps while a step changes nothing of it (WheelRest.h). Set, it also sleeps
    // once it stands still within a hair (a car on show); not a scene field.
    bool settleToSleep = false;

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);
    // A force at a world point: also turns the body about its centre of mass.
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

    // Placement of the body (the object's world position and rotation).
    Vec3 position() const;
    Quat rotation() const;
    // Teleports: no velocity is derived from the jump.
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    // Puts the body somewhere else at once (its velocity stays as it was): like setPosition and setRotation,
    // but the trigger volumes it was in are left without onTriggerExit (it did not move out of them), and
    // one it lands inside is entered at the next step. For a car put back on the road: it has not driven
    // through the checkpoints between.
    void teleport(const Vec3& p, const Quat& q);
    // Moves a kinematic body to the placement by the next step, pushing what is in the way; on a dynamic
    // body it teleports.
    void movePosition(const Vec3& p);
    void moveRotation(const Quat& q);

    Vec3 worldCenterOfMass() const;
    // Velocity of the body's material at a world point (linear plus angular part).
    Vec3 getPointVelocity(const Vec3& worldPoint) const;
    Vec3 getRelativePointVelocity(const Vec3& localPoint) const;
    // Inverse mass and the inverse inertia tensor applied to a unit impulse at a point along a direction:
    // 1 / effective mass (1/kg). Used by the wheels.
    float inverseEffectiveMass(const Vec3& worldPoint, const Vec3& direction) const;
    // Applies an impulse now, changing the velocity before the next step (wheels, code that must act
    // inside the step).
    void applyImpulseNow(const Vec3& impulse, const Vec3& worldPoint);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class PhysicsWorld;
    friend class WheelRest;
    PhysicsBodyRecord* record_ = nullptr;
    btRigidBody* body_ = nullptr;
    // Held here until the body exists, or while the object is inactive.
    Vec3 pendingVelocity_;
    Vec3 pendingAngularVelocity_;
    // Sums of what was added since the last step: force over the step (N) and impulse at once (N·s).
    Vec3 force_, impulse_, torque_, angularImpulse_;
    bool hasMoveTarget_ = false;
    Vec3 movePositionTarget_;
    Quat moveRotationTarget_;
    bool moveRotationPending_ = false;
    BodyRest rest_; // a car body on wheels: whether it sleeps (WheelRest.h)
};

} // namespace engine
