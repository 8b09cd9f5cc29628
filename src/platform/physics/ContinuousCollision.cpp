#include "platform/physics/ContinuousCollision.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayCast.h"

namespace engine {

namespace {
// Steps (and approaches to a surface) shorter than this need no sweep: the discrete contacts catch them
// with little overlap, m.
constexpr float kMinTravel = 0.15f;
// The shape stops this far short of the surface it would meet, m.
constexpr float kSkin = 0.02f;

// The first surface the shape moves towards; surfaces it slides along or leaves are not hits.
struct ApproachCallback : btCollisionWorld::ClosestConvexResultCallback {
    ApproachCallback(const btVector3& from, const btVector3& to, const btVector3& motion)
        : ClosestConvexResultCallback(from, to), motion_(motion) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(motion_) >= -1e-4f * motion_.length()) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    btVector3 motion_;
};
} // namespace

void ContinuousCollision::limitMotion(PhysicsBodyRecord& b, const btCollisionWorld& world, float dt,
                                      int bodyGroup, int staticGroup) {
    btRigidBody& body = *b.body;
    btCompoundShape* compound = b.compound;
    if (!compound || dt <= 0) return;
    const btVector3 v = body.getLinearVelocity();
    const btVector3 motion = v * dt;
    if (motion.length2() < kMinTravel * kMinTravel) return;
    const btTransform& from = body.getWorldTransform();
    btTransform to = from;
    to.setOrigin(from.getOrigin() + motion);

    float firstFraction = 1.0f;
    btVector3 firstNormal(0, 0, 0);
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const btCollisionShape* shape = compound->getChildShape(i);
        if (!shape->isConvex()) continue;
        const btTransform& local = compound->getChildTransform(i);
        const btTransform a = from * local, z = to * local;
        ApproachCallback hit(a.getOrigin(), z.getOrigin(), motion);
        hit.m_collisionFilterGroup = bodyGroup;
        hit.m_collisionFilterMask = staticGroup;
        sweepConvexNear(world, PhysicsWorld::instance().staticGeneration(), b.sweepNear,
                        *static_cast<const btConvexShape*>(shape), a, z, hit);
        if (hit.hasHit() && hit.m_closestHitFraction < firstFraction) {
            firstFraction = hit.m_closestHitFraction;
            firstNormal = hit.m_hitNormalWorld.normalized();
        }
    }
    if (firstFraction >= 1.0f) return;
    const float towards = -v.dot(firstNormal); // m/s into the surface
    // Slow approaches are the discrete contacts' work: they stop them with little overlap.
    if (towards * dt < kMinTravel) return;
    const float reach = std::max(0.0f, firstFraction * towards * dt - kSkin);
    const float allowed = reach / dt; // m/s into the surface that just reach it
    if (allowed >= towards) return;
    body.setLinearVelocity(v + firstNormal * (towards - allowed));
}

} // namespace engine
