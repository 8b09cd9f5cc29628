#pragma once
// The wheel updates of one car body inside a physics step (engine-internal; PhysicsWorld calls them).
class btCollisionWorld;
class btRigidBody;
class btVector3;

namespace engine {

struct PhysicsBodyRecord;
class Wheel;
struct Vec3;
struct Quat;
struct WheelStepState;
struct BodyVelocity;

class WheelSimulation {
  public:
    // Casts each wheel's ray, then runs `substeps` updates (half as many for a car above 8 m/s) of
    // suspension, tyre forces and spin, each applying impulses to the body's velocity (and the reaction
    // to a moving ground body). Gravity of the body is applied here in the same updates.
    static void simulate(PhysicsBodyRecord& body, btCollisionWorld& world, float dt, const Vec3& gravity,
                         int substeps);
    // Advances the drawn spin angle after the step.
    static void finish(Wheel& wheel, float dt);

  private:
    // `tops`: each wheel's top of travel in the world.
    static void computeSprungMasses(PhysicsBodyRecord& b, const Quat& bodyRot, const Vec3& com, float mass,
                                    const Vec3* tops);
    static void tyre(BodyVelocity& body, Wheel& w, WheelStepState& s, const Vec3& com, float load, float h);
    // Velocity along `d` of a moving ground under the contact (0 on static ground).
    static float groundAlong(const WheelStepState& s, const Vec3& com, const btVector3& d);
    // The reaction of a wheel's impulse on a moving ground.
    static void pushGround(const WheelStepState& s, const Vec3& com, const btVector3& impulse);
};

} // namespace engine
