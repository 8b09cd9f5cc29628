/*
 * Walks the broadphase along a ray and reports hits to a RayVisitor. Broadphase::process receives
 * each candidate object, asks the visitor to accept it, and hands its shape to Caster, which
 * descends compounds, tests boxes itself and passes the rest to Bullet. The state shared by these
 * steps is Caster::maxFraction: each hit's return value can lower it, and later tests ignore
 * anything beyond it.
 */
#include "platform/physics/RayCast.h"

#include <algorithm>
#include <cmath>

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
        // Starting at maxFraction rejects a box that lies wholly beyond the limit set by earlier
        // hits.
        float tmin = 0.0f, tmax = maxFraction;
        int axis = -1;
        float sideSign = 0;
        for (int i = 0; i < 3; ++i) {
            // Parallel to this pair of faces, the ray is either outside them for its whole length
            // or not limited by them. Dividing by d here would give huge or undefined fractions.
            if (std::fabs(d[i]) < 1e-12f) {
                if (f[i] < -he[i] || f[i] > he[i]) return;
                continue;
            }
            // With he 1, f −5 and d 10 this gives a 0.4 and b 0.6: entry through the negative
            // face. From f 5 with d −10 the two come out reversed, and the swap marks the positive
            // face.
            float a = (-he[i] - f[i]) / d[i], b = (he[i] - f[i]) / d[i];
            float sgn = -1.0f; // entering through the −he face
            if (a > b) {
                std::swap(a, b);
                sgn = 1.0f;
            }
            // The latest entry over the axes is where the ray meets the box, so that axis supplies
            // the normal. Entries at or behind the start never set it.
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
        // The min means a visitor can shorten the ray but not lengthen it again.
        maxFraction = std::min(maxFraction, visitor.hit(o, child, -1, tmin, tr.getBasis() * n));
    }

    struct Single : btCollisionWorld::RayResultCallback {
        int triangle = -1;
        btVector3 normal;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            m_closestHitFraction = r.m_hitFraction;
            // hasHit() tests this pointer, so it must be set for the hit to count.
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
                // Nested compounds keep the index of the top-level child, and acceptChild is asked
                // at that level only.
                int index = child < 0 ? i : child;
                if (child < 0 && !visitor.acceptChild(o, i)) continue;
                shape(o, index, c->getChildShape(i), tr * c->getChildTransform(i));
            }
            return;
        }
        if (s->getShapeType() == BOX_SHAPE_PROXYTYPE)
            return box(o, child, *static_cast<const btBoxShape*>(s), tr);
        Single single;
        // Makes Bullet skip hits farther than the current limit.
        single.m_closestHitFraction = maxFraction;
        btTransform rf(btQuaternion::getIdentity(), from), rt(btQuaternion::getIdentity(), to);
        btCollisionWorld::rayTestSingle(rf, rt, const_cast<btCollisionObject*>(o), s, tr, single);
        if (single.hasHit() && single.m_closestHitFraction <= maxFraction) {
            btVector3 n = single.normal;
            // A surface struck from behind can report a normal along the ray; flipping it keeps
            // the visitor's promise of one facing the origin.
            if (n.dot(to - from) > 0) n = -n;
            if (n.length2() > 0) n.normalize();
            maxFraction =
                std::min(maxFraction, visitor.hit(o, child, single.triangle, single.m_closestHitFraction, n));
        }
    }
};

struct Broadphase : btBroadphaseRayCallback {
    Caster& caster;
    btVector3 dir;
    explicit Broadphase(Caster& c) : caster(c) {
        btVector3 d = c.to - c.from;
        float len = d.length();
        // A zero-length ray has no direction, so an arbitrary unit axis avoids dividing by zero.
        dir = len > 0 ? d / len : btVector3(1, 0, 0);
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = len;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (caster.maxFraction <= 0) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!caster.visitor.accept(o)) return true;
        caster.shape(o, -1, o->getCollisionShape(), o->getWorldTransform());
        // dir is a unit vector, so this limit is a distance: fraction 0.25 of a 40 m ray gives 10.
        m_lambda_max = caster.maxFraction * (caster.to - caster.from).length();
        return true;
    }
};

} // namespace

void castRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, RayVisitor& visitor) {
    Caster c{from, to, visitor};
    Broadphase cb(c);
    world.getBroadphase()->rayTest(from, to, cb, btVector3(0, 0, 0), btVector3(0, 0, 0));
}

} // namespace engine
