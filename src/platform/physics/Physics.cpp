/*
 * Answers ray, sphere and fan queries against the Bullet world that PhysicsWorld owns, and passes
 * global settings through to it. A query first lets PhysicsWorld bring structure, static
 * placements and boxes up to date, then turns origin, direction and length into a segment and runs
 * it with a callback object. The callback maps a Bullet object and child index back to a Collider,
 * drops what the Filter rejects, and keeps the nearest hit, a sorted list or a plain yes. Hits are
 * measured as fractions of the segment, from 0 to 1, and become metres when multiplied by its
 * length.
 */
#include "platform/physics/Physics.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayCast.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

// Gives the object the collider sits on, which may be a child of the body's object;
// Collision::gameObject names the body's object instead. A hit that was never filled in gives
// null.
GameObject* RaycastHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}

namespace {

// What a query lets through. `mask` holds one bit per object layer. `ignore` hides a body together
// with the triggers riding on it, because bodyOfObject names the body for both; null ignores
// nothing.
struct Filter {
    unsigned mask;
    bool triggers;
    const PhysicsBodyRecord* ignore;

    bool object(const btCollisionObject* o) const {
        if (!triggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
        if (ignore && PhysicsWorld::instance().bodyOfObject(o) == ignore) return false;
        return true;
    }
};

// The collider of a ray hit (child of a compound, or the object's own), or null when masked out.
Collider* hitCollider(const Filter& f, const btCollisionObject* o, int child) {
    Collider* c = PhysicsWorld::instance().colliderOf(o, child);
    if (!c) return nullptr;
    int layer = c->gameObject().layer();
    // The range check comes first because shifting by a negative count or by 32 and more is
    // undefined. With a mask of ~(1 << 2), layer 2 gives null here and layer 3 passes.
    if (layer < 0 || layer > 31 || !(f.mask & (1u << layer))) return nullptr;
    return c;
}

// Objects and compound children on layers outside the mask are passed over before their shapes are tested
// (a ray along the ground skips the terrain's triangles when the terrain is masked out).
bool acceptObject(const Filter& f, const btCollisionObject* o) {
    if (!f.object(o)) return false;
    // A compound is let in whatever its layer, since its children can lie on different ones;
    // acceptChildOf then judges them singly. With all layers in the mask no collider needs looking
    // up at all.
    return f.mask == Layers::kAll || o->getCollisionShape()->isCompound() || hitCollider(f, o, -1);
}

bool acceptChildOf(const Filter& f, const btCollisionObject* o, int child) {
    return f.mask == Layers::kAll || hitCollider(f, o, child);
}

// Keeps the nearest hit. `best` starts at 1, the end of the segment, and what hit() returns tells
// the walk how far along the ray a further hit is still of interest, so a masked-out collider
// leaves the limit as it was.
struct ClosestRay : RayVisitor {
    explicit ClosestRay(const Filter& f) : filter(f) {}
    bool accept(const btCollisionObject* o) override { return acceptObject(filter, o); }
    bool acceptChild(const btCollisionObject* o, int child) override {
        return acceptChildOf(filter, o, child);
    }
    float hit(const btCollisionObject* o, int child, int tri, float fraction, const btVector3& n) override {
        Collider* c = hitCollider(filter, o, child);
        if (!c || fraction > best) return best;
        best = fraction;
        collider = c;
        triangle = tri;
        normal = n;
        return fraction;
    }
    Filter filter;
    Collider* collider = nullptr;
    int triangle = -1;
    float best = 1.0f;
    btVector3 normal;
};

// Collects hits into the caller's span, sorted by distance. The span must not be empty, because
// hit() computes out.size() - 1; raycastAll turns empty spans away before making one of these.
struct AllRays : RayVisitor {
    AllRays(const Filter& f, std::span<RaycastHit> o, const Vec3& from, const Vec3& dir, float length)
        : filter(f), out(o), origin(from), direction(dir), length(length) {}
    bool accept(const btCollisionObject* o) override { return acceptObject(filter, o); }
    bool acceptChild(const btCollisionObject* o, int child) override {
        return acceptChildOf(filter, o, child);
    }
    float hit(const btCollisionObject* o, int child, int tri, float fraction, const btVector3& n) override {
        Collider* c = hitCollider(filter, o, child);
        if (!c) return 1.0f;
        RaycastHit h;
        h.distance = fraction * length;
        h.point = origin + direction * h.distance;
        h.normal = fromBt(n);
        h.collider = c;
        h.rigidbody = c->attachedRigidbody();
        h.triangleIndex = tri;
        // Insertion by distance; the farthest falls off when the span is full.
        size_t pos = count;
        // The comparison is strict, so a hit at the same distance as a stored one goes behind it.
        while (pos > 0 && out[pos - 1].distance > h.distance)
            --pos;
        if (pos >= out.size()) return 1.0f;
        // With room for 3 and distances 2, 5, 9 stored, a hit at 4 gets pos 1 and last 2: the 5
        // moves to slot 2 over the 9, the 4 takes slot 1, and count stays 3. Starting at size - 1
        // keeps the shift inside a full span.
        size_t last = std::min(count, out.size() - 1);
        for (size_t i = last; i > pos; --i)
            out[i] = out[i - 1];
        out[pos] = h;
        count = std::min(count + 1, out.size());
        return 1.0f; // every hit is wanted
    }
    Filter filter;
    std::span<RaycastHit> out;
    Vec3 origin, direction;
    float length;
    size_t count = 0;
};

struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    explicit ClosestSweep(const Filter& f) : filter(f) {}
    // Replaces Bullet's own test of filter groups, so the sweep meets static colliders and bodies
    // alike. Layers wait until addSingleResult, where the compound child that was hit is known.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int child = -1, tri = -1;
        if (r.m_localShapeInfo) {
            // Bullet reports a compound's child with shape part -1 and the child's number in the
            // triangle field. Any other part means a real triangle, so the same field feeds either
            // `child` or `tri`.
            if (r.m_localShapeInfo->m_shapePart == -1)
                child = r.m_localShapeInfo->m_triangleIndex;
            else
                tri = r.m_localShapeInfo->m_triangleIndex;
        }
        Collider* c = PhysicsWorld::instance().colliderOf(r.m_hitCollisionObject, child);
        // Returning the unchanged fraction lets the sweep go on past a rejected collider as if it
        // had not been met.
        if (!c) return m_closestHitFraction;
        int layer = c->gameObject().layer();
        if (layer < 0 || layer > 31 || !(filter.mask & (1u << layer))) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        triangle = tri;
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    Filter filter;
    Collider* collider = nullptr;
    int triangle = -1;
    btVector3 point, normal;
};

// Shared by the closest-hit ray casts. With `near` the walk uses the caller's kept neighbourhood,
// checked against staticGeneration(). `hit` is written only on success, so after a false answer it
// holds what the caller had in it.
bool castClosest(const Filter& f, const Vec3& origin, const Vec3& direction, float maxDistance,
                 RaycastHit& hit, RayNeighbourhood* near = nullptr) {
    PhysicsWorld& pw = PhysicsWorld::instance();
    pw.syncForQuery();
    btCollisionWorld* world = pw.dynamicsWorld();
    Vec3 dir = direction.normalized();
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones.
    if (!world || dir.sqrLength() == 0 || !(maxDistance > 0)) return false;
    // An infinite distance would give an end point that is not finite, so a ray ends at 100 km. A
    // hit at fraction 0.00025 of that length is then 25 m away.
    float length = std::min(maxDistance, 1e5f);
    Vec3 end = origin + dir * length;
    ClosestRay cb(f);
    if (near)
        castRayNear(*world, pw.staticGeneration(), *near, toBt(origin), toBt(end), cb);
    else
        castRay(*world, toBt(origin), toBt(end), cb);
    if (!cb.collider) return false;
    hit.distance = cb.best * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = fromBt(cb.normal);
    hit.collider = cb.collider;
    hit.rigidbody = cb.collider->attachedRigidbody();
    hit.triangleIndex = cb.triangle;
    return true;
}

} // namespace

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, unsigned layerMask,
                      RaycastHit& hit, QueryTriggers triggers) {
    return castClosest({layerMask, triggers == QueryTriggers::Collide, nullptr}, origin, direction,
                       maxDistance, hit);
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, unsigned layerMask) {
    RaycastHit hit;
    return raycast(origin, direction, maxDistance, layerMask, hit);
}

// Defined here and not in the header, where RayNeighbourhood is only declared: unique_ptr needs
// the complete type to delete it.
KeptNeighbourhood::KeptNeighbourhood() : near_(std::make_unique<RayNeighbourhood>()) {}
KeptNeighbourhood::~KeptNeighbourhood() = default;
KeptNeighbourhood::KeptNeighbourhood(const KeptNeighbourhood&) : KeptNeighbourhood() {}
// Marks the own neighbourhood for gathering afresh instead of copying the other's. Each caster has
// its own storage, so two never share one.
KeptNeighbourhood& KeptNeighbourhood::operator=(const KeptNeighbourhood&) {
    near_->generation = 0;
    return *this;
}

bool Physics::raycastIgnoring(const Rigidbody* ignore, const Vec3& origin, const Vec3& direction,
                              float maxDistance, unsigned layerMask, RaycastHit& hit) {
    // Triggers are left out here. A null `ignore`, or a body that is not registered, has a null
    // record, and the cast then ignores nothing.
    return castClosest({layerMask, false, PhysicsWorld::recordOf(ignore)}, origin, direction, maxDistance,
                       hit);
}

bool Physics::raycastIgnoring(const Rigidbody* ignore, const Vec3& origin, const Vec3& direction,
                              float maxDistance, unsigned layerMask, RaycastHit& hit,
                              KeptNeighbourhood& kept) {
    return castClosest({layerMask, false, PhysicsWorld::recordOf(ignore)}, origin, direction, maxDistance,
                       hit, kept.near_.get());
}

namespace {
// Any hit on the mask ends the ray.
struct AnyRay : RayVisitor {
    explicit AnyRay(const Filter& f) : filter(f) {}
    bool accept(const btCollisionObject* o) override { return acceptObject(filter, o); }
    bool acceptChild(const btCollisionObject* o, int child) override {
        return acceptChildOf(filter, o, child);
    }
    float hit(const btCollisionObject* o, int child, int, float, const btVector3&) override {
        if (!hitCollider(filter, o, child)) return 1.0f;
        found = true;
        return 0.0f;
    }
    Filter filter;
    bool found = false;
};

// The objects whose broadphase boxes touch a box, up to a fixed number.
struct BoxCandidates : btBroadphaseAabbCallback {
    static constexpr int kCapacity = 64;
    bool process(const btBroadphaseProxy* proxy) override {
        // The 65th object sets the flag instead of writing past the array; exactly 64 still fit.
        // raycastFanIgnoring then drops the list and casts its rays one at a time.
        if (count == kCapacity) {
            overflow = true;
            return false;
        }
        objects[count++] = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return true;
    }
    const btCollisionObject* objects[kCapacity];
    int count = 0;
    bool overflow = false;
};

bool rayTouchesBox(const btVector3& from, const btVector3& to, const btVector3& lo, const btVector3& hi) {
    btScalar param = 1;
    btVector3 normal;
    // A start inside the box counts as touching, since the shape itself may still lie ahead within
    // it.
    return btRayAabb(from, to, lo, hi, param, normal) ||
           (from.x() >= lo.x() && from.y() >= lo.y() && from.z() >= lo.z() && from.x() <= hi.x() &&
            from.y() <= hi.y() && from.z() <= hi.z());
}
} // namespace

void Physics::raycastFanIgnoring(const Rigidbody* ignore, const Vec3& origin,
                                 std::span<const Vec3> directions, std::span<const float> lengths,
                                 unsigned layerMask, std::span<bool> hits) {
    const size_t n = std::min({directions.size(), lengths.size(), hits.size()});
    // Clears the whole span, so entries beyond the shortest of the three spans, and rays with no
    // direction or length, read as misses.
    std::fill(hits.begin(), hits.end(), false);
    PhysicsWorld& pw = PhysicsWorld::instance();
    pw.syncForQuery();
    btCollisionWorld* world = pw.dynamicsWorld();
    if (!world || n == 0) return;
    const Filter filter{layerMask, false, PhysicsWorld::recordOf(ignore)};

    // The rays' ends, as castClosest makes them; the box round all of them gathers the objects to test.
    constexpr size_t kMostRays = 8;
    btVector3 ends[kMostRays];
    bool cast[kMostRays] = {};
    const btVector3 from = toBt(origin);
    // The box starts as the origin alone and grows by the end of each usable ray, so it encloses
    // all segments and one broadphase query finds the objects any of them could meet.
    btVector3 lo = from, hi = from;
    for (size_t i = 0; i < n && i < kMostRays; ++i) {
        const Vec3 dir = directions[i].normalized();
        if (dir.sqrLength() == 0 || !(lengths[i] > 0)) continue;
        ends[i] = toBt(origin + dir * std::min(lengths[i], 1e5f));
        cast[i] = true;
        lo.setMin(ends[i]);
        hi.setMax(ends[i]);
    }
    BoxCandidates near;
    world->getBroadphase()->aabbTest(lo, hi, near);
    for (size_t i = 0; i < n; ++i) {
        // Rays beyond the eighth have no entry in `ends`, and an overflowing candidate list is
        // incomplete; both cases take the ordinary single cast.
        if (i >= kMostRays || near.overflow) {
            RaycastHit hit;
            hits[i] = raycastIgnoring(ignore, origin, directions[i], lengths[i], layerMask, hit);
            continue;
        }
        if (!cast[i]) continue;
        AnyRay ray(filter);
        // Stops at the first object that gives a hit: the answer is yes or no, so the order of the
        // candidates does not matter.
        for (int k = 0; k < near.count && !ray.found; ++k) {
            const btBroadphaseProxy* proxy = near.objects[k]->getBroadphaseHandle();
            if (rayTouchesBox(from, ends[i], proxy->m_aabbMin, proxy->m_aabbMax))
                castRayAgainst(*near.objects[k], from, ends[i], ray);
        }
        hits[i] = ray.found;
    }
}

int Physics::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, unsigned layerMask,
                        std::span<RaycastHit> out, QueryTriggers triggers) {
    PhysicsWorld& pw = PhysicsWorld::instance();
    pw.syncForQuery();
    btCollisionWorld* world = pw.dynamicsWorld();
    Vec3 dir = direction.normalized();
    if (!world || dir.sqrLength() == 0 || !(maxDistance > 0) || out.empty()) return 0;
    float length = std::min(maxDistance, 1e5f);
    AllRays cb({layerMask, triggers == QueryTriggers::Collide, nullptr}, out, origin, dir, length);
    castRay(*world, toBt(origin), toBt(origin + dir * length), cb);
    return static_cast<int>(cb.count);
}

bool Physics::sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                         unsigned layerMask, RaycastHit& hit) {
    PhysicsWorld& pw = PhysicsWorld::instance();
    pw.syncForQuery();
    btCollisionWorld* world = pw.dynamicsWorld();
    Vec3 dir = direction.normalized();
    if (!world || dir.sqrLength() == 0 || !(maxDistance > 0) || !(radius > 0)) return false;
    float length = std::min(maxDistance, 1e5f);
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), toBt(origin));
    btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * length));
    ClosestSweep cb({layerMask, false, nullptr});
    world->convexSweepTest(&sphere, from, to, cb);
    if (!cb.collider) return false;
    // The distance is how far the sphere's centre travels, not how far the touched point is. A
    // sphere of radius 0.5 sent straight at a wall 10 m away reports 9.5.
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = fromBt(cb.point);
    hit.normal = fromBt(cb.normal).normalized();
    hit.collider = cb.collider;
    hit.rigidbody = cb.collider->attachedRigidbody();
    hit.triangleIndex = cb.triangle;
    return true;
}

Vec3 Physics::gravity() {
    return PhysicsWorld::instance().gravity;
}
void Physics::setGravity(const Vec3& g) {
    // Takes effect at the next step, which reads the field for plain bodies and wheeled ones
    // alike.
    PhysicsWorld::instance().gravity = g;
}
int Physics::wheelSubsteps() {
    return PhysicsWorld::instance().wheelSubsteps;
}
void Physics::setWheelSubsteps(int n) {
    PhysicsWorld::instance().wheelSubsteps = std::clamp(n, 1, 16);
}
uint64_t Physics::stepCount() {
    // Counts steps taken while a Bullet world exists; physicsStep returns before counting when
    // there are no colliders or bodies.
    return PhysicsWorld::instance().steps;
}

} // namespace engine
