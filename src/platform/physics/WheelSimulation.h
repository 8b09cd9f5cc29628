#pragma once
// The wheel updates of one car body inside a physics step (engine-internal; PhysicsWorld calls them).
class btCollisionWorld;

namespace engine {

struct PhysicsBodyRecord;
class Wheel;
struct Vec3;
struct Quat;

class WheelSimulation {
public:
    // Casts each wheel's ray, then runs `substeps` updates of suspension, tyre forces and spin, each
    // applying impulses to the body's velocity (and the reaction to a moving ground body). Gravity of the
    // body is applied here in the same updates.
    static void simulate(PhysicsBodyRecord& body, btCollisionWorld& world, float dt, const Vec3& gravity, int substeps);
    // Advances the drawn spin angle after the step.
    static void finish(Wheel& wheel, float dt);

private:
    static void computeSprungMasses(PhysicsBodyRecord& b, const Quat& bodyRot, const Vec3& com, float mass);
};

} // namespace engine
