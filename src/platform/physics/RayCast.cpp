#include "platform/physics/RayCast.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btTransformUtil.h>

namespace engine {

namespace {

struct Caster {
    btVector3 from, to;
    RayVisitor& visitor;
    float maxFraction = 1.0f;

    // Slab test in the box's frame. A ray starting inside the box does not hit it.
    void box(const btCollisionObject* o, int child, const btBoxShape& shape, const btTransform& tr) {
        btTransform inv = tr.inverse();
        btVector3 f = inv * from, t = inv * to;
        btVector3 d = t - f;
        btVector3 he = shape.getHalfExtentsWithMargin();
        float tmin = 0.0f, tmax = maxFraction;
        int axis = -1;
        float sideSign = 0;
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(d[i]) < 1e-12f) {
                if (f[i] < -he[i] || f[i] > he[i]) return;
                continue;
            }
            float a = (-he[i] - f[i]) / d[i], b = (he[i] - f[i]) / d[i];
            float sgn = -1.0f; // entering through the −he face
            if (a > b) {
                std::swap(a, b);
                sgn = 1.0f;
            }
            if (a > tmin) {
                tmin = a;
                axis = i;
                sideSign = sgn;
            }
            tmax = std::min(tmax, b);
            if (tmin > tmax) return;
        }
        if (axis < 0) return; // started inside
        btVector3 n(0, 0, 0);
        n[axis] = sideSign;
        maxFraction = std::min(maxFraction, visitor.hit(o, child, -1, tmin, tr.getBasis() * n));
    }

    struct Single : btCollisionWorld::RayResultCallback {
        int triangle = -1;
        btVector3 normal;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            normal = normalInWorldSpace
                         ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    };

    void shape(const btCollisionObject* o, int child, const btCollisionShape* s, const btTransform& tr) {
        if (s->isCompound()) {
            auto* c = static_cast<const btCompoundShape*>(s);
            for (int i = 0; i < c->getNumChildShapes(); ++i) {
                int index = child < 0 ? i : child;
                if (child < 0 && !visitor.acceptChild(o, i)) continue;
                shape(o, index, c->getChildShape(i), tr * c->getChildTransform(i));
            }
            return;
        }
        if (s->getShapeType() == BOX_SHAPE_PROXYTYPE)
            return box(o, child, *static_cast<const btBoxShape*>(s), tr);
        Single single;
        single.m_closestHitFraction = maxFraction;
        btTransform rf(btQuaternion::getIdentity(), from), rt(btQuaternion::getIdentity(), to);
        btCollisionWorld::rayTestSingle(rf, rt, const_cast<btCollisionObject*>(o), s, tr, single);
        if (single.hasHit() && single.m_closestHitFraction <= maxFraction) {
            btVector3 n = single.normal;
            if (n.dot(to - from) > 0) n = -n;
            if (n.length2() > 0) n.normalize();
            maxFraction =
                std::min(maxFraction, visitor.hit(o, child, single.triangle, single.m_closestHitFraction, n));
        }
    }
};

// Points a broadphase walk along unit direction `dir` (zero components become a very large inverse).
void aim(btBroadphaseRayCallback& cb, const btVector3& dir) {
    for (int i = 0; i < 3; ++i) {
        cb.m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0f;
    }
}

struct Broadphase : btBroadphaseRayCallback {
    Caster& caster;
    btVector3 dir;
    explicit Broadphase(Caster& c) : caster(c) {
        btVector3 d = c.to - c.from;
        float len = d.length();
        dir = len > 0 ? d / len : btVector3(1, 0, 0);
        aim(*this, dir);
        m_lambda_max = len;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (caster.maxFraction <= 0) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!caster.visitor.accept(o)) return true;
        caster.shape(o, -1, o->getCollisionShape(), o->getWorldTransform());
        m_lambda_max = caster.maxFraction * (caster.to - caster.from).length();
        return true;
    }
};

// Hands each leaf the walk reaches to a ray's or a sweep's callback.
struct LeafVisitor : btDbvt::ICollide {
    btBroadphaseAabbCallback& callback;
    explicit LeafVisitor(btBroadphaseAabbCallback& c) : callback(c) {}
    void Process(const btDbvtNode* leaf) override {
        callback.process(static_cast<const btBroadphaseProxy*>(leaf->data));
    }
};

// The tree walk of the broadphase's own ray test (a sweep's box about its origin is lo..hi), with a stack
// kept between walks: the library's test makes and clears a new stack for every ray, which cost more than
// the walk itself.
void walkTree(btDbvt& tree, const btVector3& from, const btVector3& to, btBroadphaseRayCallback& cb,
              btDbvt::ICollide& leaves, const btVector3& lo = btVector3(0, 0, 0),
              const btVector3& hi = btVector3(0, 0, 0)) {
    thread_local btAlignedObjectArray<const btDbvtNode*> stack;
    tree.rayTestInternal(tree.m_root, from, to, cb.m_rayDirectionInverse, cb.m_signs, cb.m_lambda_max, lo, hi,
                         stack, leaves);
}

void walkTrees(btDbvtBroadphase& trees, const btVector3& from, const btVector3& to, Broadphase& cb) {
    LeafVisitor leaves(cb);
    for (btDbvt& tree : trees.m_sets)
        walkTree(tree, from, to, cb, leaves);
}

// Offers each object along a swept shape's path to the sweep's result, as the library's sweep does.
struct Sweep : btBroadphaseRayCallback {
    const btConvexShape& shape;
    const btTransform &from, &to;
    btCollisionWorld::ConvexResultCallback& result;
    Sweep(const btConvexShape& s, const btTransform& f, const btTransform& t,
          btCollisionWorld::ConvexResultCallback& r)
        : shape(s), from(f), to(t), result(r) {
        const btVector3 d = to.getOrigin() - from.getOrigin();
        const btVector3 dir = d.fuzzyZero() ? btVector3(0, 0, 0) : d.normalized();
        aim(*this, dir);
        m_lambda_max = dir.dot(d);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == 0.0f) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o->getCollisionShape()->isConcave()) return true; // ground: see sweepConvex
        if (result.needsCollision(o->getBroadphaseHandle()))
            btCollisionWorld::objectQuerySingle(&shape, from, to, o, o->getCollisionShape(),
                                                o->getWorldTransform(), result, 0.0f);
        return true;
    }
};

bool solidStatic(const btCollisionObject* o) {
    const int flags = o->getCollisionFlags();
    return (flags & btCollisionObject::CF_STATIC_OBJECT) &&
           !(flags & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

// Leaves of the moving world only: the static ones come from the neighbourhood.
struct MovingLeafVisitor : btDbvt::ICollide {
    Broadphase& broadphase;
    explicit MovingLeafVisitor(Broadphase& b) : broadphase(b) {}
    void Process(const btDbvtNode* leaf) override {
        auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        if (!solidStatic(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
            broadphase.process(proxy);
    }
};

struct Gather : btDbvt::ICollide {
    RayNeighbourhood& near;
    explicit Gather(RayNeighbourhood& n) : near(n) {}
    void Process(const btDbvtNode* leaf) override {
        auto* o = static_cast<const btCollisionObject*>(
            static_cast<const btBroadphaseProxy*>(leaf->data)->m_clientObject);
        if (near.count < 0 || !solidStatic(o)) return;
        if (near.count == RayNeighbourhood::kCapacity) {
            near.count = -1;
            return;
        }
        near.statics[near.count++] = o;
    }
};

// A ray moves up to this far (m) beyond its box before the neighbourhood is gathered again.
constexpr float kNeighbourhoodMargin = 4.0f;

void gather(btDbvtBroadphase& trees, uint64_t generation, RayNeighbourhood& near, const btVector3& lo,
            const btVector3& hi) {
    const btVector3 margin(kNeighbourhoodMargin, kNeighbourhoodMargin, kNeighbourhoodMargin);
    near.min = lo - margin;
    near.max = hi + margin;
    near.generation = generation;
    near.count = 0;
    Gather g(near);
    const btDbvtVolume region = btDbvtVolume::FromMM(near.min, near.max);
    for (btDbvt& tree : trees.m_sets)
        tree.collideTV(tree.m_root, region, g);
}

} // namespace

void castRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, RayVisitor& visitor) {
    Caster c{from, to, visitor};
    Broadphase cb(c);
    walkTrees(*static_cast<btDbvtBroadphase*>(world.getBroadphase()), from, to, cb);
}

void sweepConvex(const btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
                 const btTransform& to, btCollisionWorld::ConvexResultCallback& result) {
    // The box the shape covers while it turns from its start to its end orientation, about its origin.
    btVector3 linear, angular, lo, hi;
    btTransformUtil::calculateVelocity(from, to, 1.0f, linear, angular);
    btTransform turn;
    turn.setIdentity();
    turn.setRotation(from.getRotation());
    shape.calculateTemporalAabb(turn, btVector3(0, 0, 0), angular, 1.0f, lo, hi);
    Sweep sweep(shape, from, to, result);
    LeafVisitor leaves(sweep);
    auto& trees = *static_cast<btDbvtBroadphase*>(const_cast<btCollisionWorld&>(world).getBroadphase());
    for (btDbvt& tree : trees.m_sets)
        walkTree(tree, from.getOrigin(), to.getOrigin(), sweep, leaves, lo, hi);
}

void castRayAgainst(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                    RayVisitor& visitor) {
    if (!visitor.accept(&object)) return;
    Caster c{from, to, visitor};
    c.shape(&object, -1, object.getCollisionShape(), object.getWorldTransform());
}

void castRayNear(btCollisionWorld& world, uint64_t staticGeneration, RayNeighbourhood& near,
                 const btVector3& from, const btVector3& to, RayVisitor& visitor) {
    auto& trees = *static_cast<btDbvtBroadphase*>(world.getBroadphase());
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    const bool inside = lo.x() >= near.min.x() && lo.y() >= near.min.y() && lo.z() >= near.min.z() &&
                        hi.x() <= near.max.x() && hi.y() <= near.max.y() && hi.z() <= near.max.z();
    if (near.generation != staticGeneration || !inside) gather(trees, staticGeneration, near, lo, hi);
    Caster c{from, to, visitor};
    Broadphase cb(c);
    if (near.count < 0) return walkTrees(trees, from, to, cb);
    MovingLeafVisitor moving(cb);
    walkTree(trees.m_sets[0], from, to, cb, moving);
    for (int i = 0; i < near.count && c.maxFraction > 0; ++i) {
        const btBroadphaseProxy* proxy = near.statics[i]->getBroadphaseHandle();
        btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
        btScalar tmin = 1, lambdaMin = 0;
        if (btRayAabb2(from, cb.m_rayDirectionInverse, cb.m_signs, bounds, tmin, lambdaMin, cb.m_lambda_max))
            cb.process(proxy);
    }
}

} // namespace engine
