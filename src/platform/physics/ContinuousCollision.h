#pragma once
// Continuous collision for cars (engine-internal; PhysicsWorld calls it before each step): the body's
// solid shapes are swept along the step's motion against the static world, and the part of the velocity
// that would carry them into the first surface met is cut so that they arrive at it by the end of the
// step. The surface's own contact then stops them, so a car at any speed meets a thin barrier instead of
// passing through it or sinking so deep that it is pushed out on the far side. Only the motion towards
// the surface is cut: a car sliding along a wall keeps its speed along it.
class btCollisionWorld;

namespace engine {

struct PhysicsBodyRecord;

class ContinuousCollision {
  public:
    // `staticGroup` is the filter group of static colliders, `bodyGroup` the body's own.
    static void limitMotion(PhysicsBodyRecord& body, const btCollisionWorld& world, float dt, int bodyGroup,
                            int staticGroup);
};

} // namespace engine
