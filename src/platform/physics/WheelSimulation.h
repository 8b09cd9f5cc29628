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

class WheelSimulation {
  public:
    // Casts each wheel's ray, then runs `substeps` updates of suspension, tyre forces and spin, each
    // applying impulses to the body's velocity (and the reaction to a moving ground body). Gravity of the
    // body is applied here in the same updates.
    static void simulate(PhysicsBodyRecord& body, btCollisionWorld& world, float dt, const Vec3& gravity,
                         int substeps);
    // Advances the drawn spin angle after the step.
    static void finish(Wheel& wheel, float dt);

  private:
    // `tops`: each wheel's top of travel in the world.
    static void computeSprungMasses(PhysicsBodyRecord& b, const Quat& bodyRot, const Vec3& com, float mass,
                                    const Vec3* tops);
    static void tyre(btRigidBody& body, Wheel& w, WheelStepState& s, const Vec3& com, float load, float h);
    static btVector3 groundVelocity(const WheelStepState& s, const Vec3& com, const btVector3& r);
    static void push(btRigidBody& body, const WheelStepState& s, const Vec3& com, const btVector3& impulse);
};

} // namespace engine
