#pragma once
// Queries against the physics scene and its global settings.
//
// Ray casts see colliders as of the last physics step (plus static colliders placed since). The layer
// mask filters on each collider's object layer; trigger volumes are skipped unless asked for. A ray that
// starts inside a shape does not hit that shape.
#include <limits>
#include <memory>
#include <span>

#include "platform/math/Math.h"
#include "platform/physics/Collision.h"

namespace engine {

class Rigidbody;
struct RayNeighbourhood;

// The static colliders around a ray that is cast again and again from about the same place (a follow
// camera's, each frame), kept by the caster between the casts: a cast then tests those few instead of
// walking every collider in the world, with the same answer. A copy starts empty.
class KeptNeighbourhood {
  public:
    KeptNeighbourhood();
    ~KeptNeighbourhood();
    KeptNeighbourhood(const KeptNeighbourhood&);
    KeptNeighbourhood& operator=(const KeptNeighbourhood&);

  private:
    friend class Physics;
    std::unique_ptr<RayNeighbourhood> near_;
};

class Physics {
  public:
    // Every layer but "Ignore Raycast" (2).
    static constexpr unsigned kDefaultRaycastLayers = ~(1u << 2);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Closest hit along the ray within maxDistance (m). `direction` need not be normalised.
    static bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, unsigned layerMask,
                        RaycastHit& hit, QueryTriggers triggers = QueryTriggers::Ignore);
    static bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        unsigned layerMask = kDefaultRaycastLayers);
    // Every hit along the ray, nearest first, into `out`; returns how many were written.
    static int raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, unsigned layerMask,
                          std::span<RaycastHit> out, QueryTriggers triggers = QueryTriggers::Ignore);
    // A sphere of `radius` swept along the ray; the hit point is where it first touches.
    static bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                           unsigned layerMask, RaycastHit& hit);
    // Closest hit that does not belong to `ignore` (a car looking past its own body).
    static bool raycastIgnoring(const Rigidbody* ignore, const Vec3& origin, const Vec3& direction,
                                float maxDistance, unsigned layerMask, RaycastHit& hit);
    static bool raycastIgnoring(const Rigidbody* ignore, const Vec3& origin, const Vec3& direction,
                                float maxDistance, unsigned layerMask, RaycastHit& hit,
                                KeptNeighbourhood& kept);
    // Whether each ray from `origin` along directions[i] within lengths[i] (m) hits a collider on the mask
    // that does not belong to `ignore`, into hits[i] (raycastIgnoring's answer for each): one look at the
    // broadphase for all of them (a car's rays ahead and to the sides).
    static void raycastFanIgnoring(const Rigidbody* ignore, const Vec3& origin,
                                   std::span<const Vec3> directions, std::span<const float> lengths,
                                   unsigned layerMask, std::span<bool> hits);

    static Vec3 gravity();
    static void setGravity(const Vec3& g);
    // Wheel updates inside each 0.02 s physics step (1 to 16; default 8); a car faster than 8 m/s takes half.
    static int wheelSubsteps();
    static void setWheelSubsteps(int n);
    // Physics steps taken since the start (for traces and tests).
    static uint64_t stepCount();
};

} // namespace engine
