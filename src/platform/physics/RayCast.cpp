/*
 * Casts rays and sweeps convex shapes by walking the trees of Bullet's broadphase directly. For a
 * ray, Broadphase offers each object reached to the visitor and passes the accepted ones to
 * Caster, whose hits lower maxFraction and so shorten the rest of the cast; sweeps run through
 * Sweep into a Bullet result callback. The Near variants refresh a caller-owned RayNeighbourhood
 * with gather() when its generation or box no longer fits, walk only the first tree without solid
 * statics, then test the kept statics. The kept object pointers are relied on for as long as the
 * caller passes the same generation.
 */
#include "platform/physics/RayCast.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>
#include <LinearMath/btTransformUtil.h>

namespace engine {

namespace {

// One ray in world space and how much of it is still of interest. maxFraction only goes down,
// because each answer of the visitor passes through std::min; a visitor that returns 1 leaves it
// as it is and so sees farther hits too.
struct Caster {
    btVector3 from, to;
    RayVisitor& visitor;
    float maxFraction = 1.0f;

    // Slab test in the box's frame. A ray starting inside the box does not hit it.
    void box(const btCollisionObject* o, int child, const btBoxShape& shape, const btTransform& tr) {
        btTransform inv = tr.inverse();
        btVector3 f = inv * from, t = inv * to;
        // d keeps the ray's full length, so the values divided by it below are directly fractions
        // of the ray.
        btVector3 d = t - f;
        btVector3 he = shape.getHalfExtentsWithMargin();
        // With tmax starting at maxFraction, a box entered beyond the part still of interest drops
        // out; one entered at exactly that fraction is still reported.
        float tmin = 0.0f, tmax = maxFraction;
        int axis = -1;
        float sideSign = 0;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to this pair of faces cannot be divided by d[i]. It either runs
            // outside the slab and misses, or the axis sets no limit.
            if (std::fabs(d[i]) < 1e-12f) {
                if (f[i] < -he[i] || f[i] > he[i]) return;
                continue;
            }
            // For a half extent of 1 and a ray from x = -3 to x = 1, d is 4, a = 2/4 = 0.5 and b =
            // 4/4 = 1: it enters halfway along, through the -x face. From x = 3 to x = -1 the two
            // come out as 1 and 0.5, so they are swapped and the normal points to +x.
            float a = (-he[i] - f[i]) / d[i], b = (he[i] - f[i]) / d[i];
            float sgn = -1.0f; // entering through the −he face
            if (a > b) {
                std::swap(a, b);
                sgn = 1.0f;
            }
            // The ray is inside the box only once it is inside all three slabs, so the latest
            // entry is the hit and its axis gives the face. The comparison is strict from 0, so an
            // axis whose slab the ray starts in, or on the edge of, never becomes the entry face.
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

    // Receives the library's hits on one object. The library reports only hits nearer than the
    // fraction it was last given, so the last one stored is the closest. Storing m_collisionObject
    // is what makes hasHit() true in report().
    struct Single : btCollisionWorld::RayResultCallback {
        int triangle = -1;
        btVector3 normal;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            // A hit that comes without shape info belongs to no triangle and is marked -1.
            triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            normal = normalInWorldSpace
                         ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    };

    // Tests a shape placed at tr, going down into compounds. child is -1 until a compound is
    // entered and then stays the index of the top-level child: if child 2 is itself a compound,
    // all its parts are reported as child 2, and acceptChild() is not asked about them again.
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
        // Starting from maxFraction rather than 1 lets the library drop surfaces beyond what the
        // visitor still wants.
        single.m_closestHitFraction = maxFraction;
        btTransform rf(btQuaternion::getIdentity(), from), rt(btQuaternion::getIdentity(), to);
        btCollisionWorld::rayTestSingle(rf, rt, const_cast<btCollisionObject*>(o), s, tr, single);
        report(o, child, single);
    }

    // A triangle mesh's triangles gathered before (a superset of those the mesh's tree would find for this
    // ray, in the tree's order), each tested as the library's single-object ray test tests them.
    void mesh(const btCollisionObject* o, const NearTriangle* triangles, int n, const btTransform& tr) {
        Single single;
        single.m_closestHitFraction = maxFraction;
        // The kept corners are in the mesh's own frame, so the ray is brought there once instead
        // of moving every triangle to the world. Fractions along the ray are the same in both
        // frames.
        const btTransform inv = tr.inverse();
        const btVector3 f = inv * from, t = inv * to;
        MeshRay ray(f, t, single, o, tr);
        // The base class starts with a limit of 1, so the current one has to be copied in. From
        // then on the value returned by reportHit() lowers it.
        ray.m_hitFraction = single.m_closestHitFraction;
        btVector3 lo = f, hi = f;
        lo.setMin(t);
        hi.setMax(t);
        for (int i = 0; i < n; ++i) {
            const NearTriangle& tri = triangles[i];
            // lo..hi spans the whole ray and does not shrink after a hit; triangles behind the
            // closest hit so far are turned down inside processTriangle().
            if (lo.x() > tri.hi.x() || hi.x() < tri.lo.x() || lo.y() > tri.hi.y() || hi.y() < tri.lo.y() ||
                lo.z() > tri.hi.z() || hi.z() < tri.lo.z())
                continue;
            // processTriangle() takes a writable array, so it gets a copy and the kept triangles
            // stay as gathered.
            btVector3 corner[3] = {tri.corner[0], tri.corner[1], tri.corner[2]};
            ray.processTriangle(corner, tri.part, tri.index);
        }
        report(o, -1, single);
    }

    // Passes the closest hit on one object to the visitor. A normal pointing along the ray is
    // turned round, since hit() promises one that faces the ray's origin, and a zero normal is
    // left alone to avoid dividing by its length.
    void report(const btCollisionObject* o, int child, const Single& single) {
        if (single.hasHit() && single.m_closestHitFraction <= maxFraction) {
            btVector3 n = single.normal;
            if (n.dot(to - from) > 0) n = -n;
            if (n.length2() > 0) n.normalize();
            maxFraction =
                std::min(maxFraction, visitor.hit(o, child, single.triangle, single.m_closestHitFraction, n));
        }
    }

    // Hands a triangle hit on, in world space, as the library's own ray test of a mesh does.
    struct MeshRay : btTriangleRaycastCallback {
        Single& result;
        const btCollisionObject* object;
        const btTransform& world;
        MeshRay(const btVector3& f, const btVector3& t, Single& r, const btCollisionObject* o,
                const btTransform& w)
            : btTriangleRaycastCallback(f, t, r.m_flags), result(r), object(o), world(w) {}
        btScalar reportHit(const btVector3& normal, btScalar fraction, int part, int index) override {
            // info lives only during this call, which is enough because addSingleResult() copies
            // the triangle index out of it.
            btCollisionWorld::LocalShapeInfo info;
            info.m_shapePart = part;
            info.m_triangleIndex = index;
            btCollisionWorld::LocalRayResult r(object, &info, world.getBasis() * normal, fraction);
            return result.addSingleResult(r, true);
        }
    };
};

// Points a broadphase walk along unit direction `dir` (zero components become a very large inverse).
void aim(btBroadphaseRayCallback& cb, const btVector3& dir) {
    for (int i = 0; i < 3; ++i) {
        cb.m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
        // The sign picks which corner of a box is the near one on this axis: a direction of -0.5
        // has the inverse -2 and sign 1, so the box's maximum is met first.
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0f;
    }
}

// Links the broadphase walk to the Caster. The walk measures distance along a unit direction while
// the Caster works in fractions, so each change of maxFraction is converted into m_lambda_max.
struct Broadphase : btBroadphaseRayCallback {
    Caster& caster;
    btVector3 dir;
    explicit Broadphase(Caster& c) : caster(c) {
        btVector3 d = c.to - c.from;
        float len = d.length();
        // A ray of zero length has no direction; any unit vector serves, as m_lambda_max is then
        // 0.
        dir = len > 0 ? d / len : btVector3(1, 0, 0);
        aim(*this, dir);
        m_lambda_max = len;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (caster.maxFraction <= 0) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!caster.visitor.accept(o)) return true;
        caster.shape(o, -1, o->getCollisionShape(), o->getWorldTransform());
        // On a 10 m ray, a maxFraction of 0.25 leaves 2.5 m for the box tests that follow.
        m_lambda_max = caster.maxFraction * (caster.to - caster.from).length();
        return true;
    }
    // Does for a mesh with gathered triangles what process() does for other objects, with the same
    // filter and the same shortening, but without entering the mesh's own tree.
    void processMesh(const btCollisionObject* o, const NearTriangle* triangles, int n) {
        if (caster.maxFraction <= 0 || !caster.visitor.accept(o)) return;
        caster.mesh(o, triangles, n, o->getWorldTransform());
        m_lambda_max = caster.maxFraction * (caster.to - caster.from).length();
    }
};

// Hands each leaf the walk reaches to a ray's or a sweep's callback.
struct LeafVisitor : btDbvt::ICollide {
    btBroadphaseAabbCallback& callback;
    explicit LeafVisitor(btBroadphaseAabbCallback& c) : callback(c) {}
    void Process(const btDbvtNode* leaf) override {
        // The result of process() is not used, so returning false does not end the walk; the
        // remaining leaves are still visited and turned down one by one.
        callback.process(static_cast<const btBroadphaseProxy*>(leaf->data));
    }
};

// The tree walk of the broadphase's own ray test (a sweep's box about its origin is lo..hi), with a stack
// kept between walks: the library's test makes and clears a new stack for every ray, which cost more than
// the walk itself.
void walkTree(btDbvt& tree, const btVector3& from, const btVector3& to, btBroadphaseRayCallback& cb,
              btDbvt::ICollide& leaves, const btVector3& lo = btVector3(0, 0, 0),
              const btVector3& hi = btVector3(0, 0, 0)) {
    // One stack serves all walks of a thread, so a visitor or result callback must not start
    // another walk from inside this one: it would overwrite the nodes still waiting here.
    thread_local btAlignedObjectArray<const btDbvtNode*> stack;
    // m_lambda_max is passed by value. A hit during this walk therefore does not prune the rest of
    // the same tree, only the walks and box tests that start later.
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
        // A sweep that only turns, or stands still, has no direction to normalise. It gets a zero
        // direction and length, and finds the objects whose grown boxes contain the origin.
        const btVector3 dir = d.fuzzyZero() ? btVector3(0, 0, 0) : d.normalized();
        aim(*this, dir);
        m_lambda_max = dir.dot(d);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == 0.0f) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o->getCollisionShape()->isConcave()) return true; // ground: see sweepConvex
        // The callback's own collision filter is asked before the costly shape test.
        if (result.needsCollision(o->getBroadphaseHandle()))
            btCollisionWorld::objectQuerySingle(&shape, from, to, o, o->getCollisionShape(),
                                                o->getWorldTransform(), result, 0.0f);
        return true;
    }
};

// An object that is static but gives no contact response, as a trigger volume does, does not
// count. Gather and MovingLeafVisitor share this test, so a static kept in a neighbourhood is not
// offered a second time by the walk.
bool solidStatic(const btCollisionObject* o) {
    const int flags = o->getCollisionFlags();
    return (flags & btCollisionObject::CF_STATIC_OBJECT) &&
           !(flags & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

// Leaves of the moving world only: the static ones come from the neighbourhood.
struct MovingLeafVisitor : btDbvt::ICollide {
    btBroadphaseAabbCallback& broadphase;
    explicit MovingLeafVisitor(btBroadphaseAabbCallback& b) : broadphase(b) {}
    void Process(const btDbvtNode* leaf) override {
        auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        // New proxies enter the broadphase through its first tree, so solid statics can turn up
        // there as well and have to be left out.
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
        // Once count is -1 the remaining leaves are ignored. With room for 24 objects, the 25th
        // solid static sets it.
        if (near.count < 0 || !solidStatic(o)) return;
        if (near.count == RayNeighbourhood::kCapacity) {
            near.count = -1;
            return;
        }
        near.statics[near.count++] = o;
    }
};

// Keeps the triangles a mesh hands out for a box, with their boxes widened by a little more than the
// tolerance of the triangle test at their edges, so that a ray that hits one overlaps its box.
struct TriangleGather : btTriangleCallback {
    RayNeighbourhood& near;
    // Where this mesh's triangles begin in the array shared by all meshes of the neighbourhood;
    // gather() goes back to it when they do not all fit.
    int first;
    bool overflow = false;
    explicit TriangleGather(RayNeighbourhood& n) : near(n), first(n.triangleTotal) {}
    void processTriangle(btVector3* corner, int part, int index) override {
        if (overflow || near.triangleTotal == RayNeighbourhood::kTriangleCapacity) {
            overflow = true;
            return;
        }
        NearTriangle& t = near.triangles[near.triangleTotal++];
        t.lo = t.hi = corner[0];
        for (int k = 0; k < 3; ++k) {
            t.corner[k] = corner[k];
            t.lo.setMin(corner[k]);
            t.hi.setMax(corner[k]);
        }
        const btVector3 size = t.hi - t.lo;
        // A triangle whose box is 10 m on its longest side is widened by 0.001 + 0.01 = 0.011 m.
        // The padding also gives a flat triangle's box some thickness.
        const btScalar pad = 0.001f + 0.001f * std::max({size.x(), size.y(), size.z()});
        t.lo -= btVector3(pad, pad, pad);
        t.hi += btVector3(pad, pad, pad);
        t.part = part;
        t.index = index;
    }
};

// A ray moves up to this far (m) beyond its box before the neighbourhood is gathered again.
constexpr float kNeighbourhoodMargin = 4.0f;

// The statics around lo..hi, and with `meshes` the triangles of those that are triangle meshes.
void gather(btDbvtBroadphase& trees, uint64_t generation, RayNeighbourhood& near, const btVector3& lo,
            const btVector3& hi, bool meshes) {
    // At 20 m/s along one axis a ray moves 0.4 m per 0.02 s step, so a box with 4 m to spare lasts
    // about ten steps.
    const btVector3 margin(kNeighbourhoodMargin, kNeighbourhoodMargin, kNeighbourhoodMargin);
    near.min = lo - margin;
    near.max = hi + margin;
    // Box and generation are recorded even if the objects turn out to be too many. The count of -1
    // then holds too, and the callers walk the trees without gathering again at every cast.
    near.generation = generation;
    near.count = 0;
    Gather g(near);
    const btDbvtVolume region = btDbvtVolume::FromMM(near.min, near.max);
    // Solid statics may sit in either tree, so both are searched.
    for (btDbvt& tree : trees.m_sets)
        tree.collideTV(tree.m_root, region, g);
    near.triangleTotal = 0;
    for (int i = 0; i < near.count; ++i) {
        near.firstTriangle[i] = -1;
        near.triangleCount[i] = 0;
        const btCollisionShape* shape = near.statics[i]->getCollisionShape();
        if (!meshes || shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) continue;
        // The mesh is asked in its own frame. The box around the turned region can be larger than
        // the region itself, which only adds triangles and loses none.
        btVector3 localMin, localMax;
        btTransformAabb(near.min, near.max, 0, near.statics[i]->getWorldTransform().inverse(), localMin,
                        localMax);
        TriangleGather triangles(near);
        static_cast<const btBvhTriangleMeshShape*>(shape)->processAllTriangles(&triangles, localMin,
                                                                               localMax);
        // A partly gathered mesh would let rays pass through the missing triangles, so its share
        // is given back for later meshes to use and firstTriangle stays -1.
        if (triangles.overflow) {
            near.triangleTotal = triangles.first;
            continue;
        }
        near.firstTriangle[i] = triangles.first;
        near.triangleCount[i] = near.triangleTotal - triangles.first;
    }
}

} // namespace

void castRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, RayVisitor& visitor) {
    Caster c{from, to, visitor};
    Broadphase cb(c);
    walkTrees(*static_cast<btDbvtBroadphase*>(world.getBroadphase()), from, to, cb);
}

namespace {
// The box the shape covers while it turns from its start to its end orientation, about its origin.
void sweptExtents(const btConvexShape& shape, const btTransform& from, const btTransform& to, btVector3& lo,
                  btVector3& hi) {
    btVector3 linear, angular;
    // A time step of 1 makes the angular velocity equal to the whole turn between the two
    // placements. The linear part is not used, because lo..hi is wanted relative to the shape's
    // origin.
    btTransformUtil::calculateVelocity(from, to, 1.0f, linear, angular);
    btTransform turn;
    turn.setIdentity();
    turn.setRotation(from.getRotation());
    shape.calculateTemporalAabb(turn, btVector3(0, 0, 0), angular, 1.0f, lo, hi);
}
} // namespace

void sweepConvex(const btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
                 const btTransform& to, btCollisionWorld::ConvexResultCallback& result) {
    btVector3 lo, hi;
    sweptExtents(shape, from, to, lo, hi);
    Sweep sweep(shape, from, to, result);
    LeafVisitor leaves(sweep);
    auto& trees = *static_cast<btDbvtBroadphase*>(const_cast<btCollisionWorld&>(world).getBroadphase());
    for (btDbvt& tree : trees.m_sets)
        walkTree(tree, from.getOrigin(), to.getOrigin(), sweep, leaves, lo, hi);
}

void sweepConvexNear(const btCollisionWorld& world, uint64_t staticGeneration, RayNeighbourhood& near,
                     const btConvexShape& shape, const btTransform& from, const btTransform& to,
                     btCollisionWorld::ConvexResultCallback& result) {
    btVector3 lo, hi;
    sweptExtents(shape, from, to, lo, hi);
    auto& trees = *static_cast<btDbvtBroadphase*>(const_cast<btCollisionWorld&>(world).getBroadphase());
    // The space swept is the box around both origins, grown by the shape's extents: moving from x
    // = 0 to x = 2 with extents -1..1 covers -1..3.
    btVector3 covered[2] = {from.getOrigin(), from.getOrigin()};
    covered[0].setMin(to.getOrigin());
    covered[1].setMax(to.getOrigin());
    covered[0] += lo;
    covered[1] += hi;
    // A new neighbourhood has generation 0 while PhysicsWorld counts from 1, so its first use
    // gathers. Triangles are not asked for, since Sweep passes over concave shapes.
    if (near.generation != staticGeneration || !near.holds(covered[0], covered[1]))
        gather(trees, staticGeneration, near, covered[0], covered[1], false);
    Sweep sweep(shape, from, to, result);
    // Too many statics are near to keep, so this sweep walks both trees in full, as sweepConvex
    // does.
    if (near.count < 0) {
        LeafVisitor leaves(sweep);
        for (btDbvt& tree : trees.m_sets)
            walkTree(tree, from.getOrigin(), to.getOrigin(), sweep, leaves, lo, hi);
        return;
    }
    MovingLeafVisitor moving(sweep);
    walkTree(trees.m_sets[0], from.getOrigin(), to.getOrigin(), sweep, moving, lo, hi);
    for (int i = 0; i < near.count && result.m_closestHitFraction > 0; ++i) {
        const btBroadphaseProxy* proxy = near.statics[i]->getBroadphaseHandle();
        // The object's box grown by the shape's, as the tree walk tests its nodes.
        btVector3 bounds[2] = {proxy->m_aabbMin - hi, proxy->m_aabbMax - lo};
        btScalar tmin = 1, lambdaMin = 0;
        // The shape's origin is tested as a ray against the grown box. An object at 5..6 and
        // extents of -1..2 give 3..7: at 3 the shape's front touches 5, at 7 its back leaves 6.
        // tmin is only an output here, so its starting value does not matter.
        if (btRayAabb2(from.getOrigin(), sweep.m_rayDirectionInverse, sweep.m_signs, bounds, tmin, lambdaMin,
                       sweep.m_lambda_max))
            sweep.process(proxy);
    }
}

void castRayAgainst(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                    RayVisitor& visitor) {
    if (!visitor.accept(&object)) return;
    Caster c{from, to, visitor};
    c.shape(&object, -1, object.getCollisionShape(), object.getWorldTransform());
}

bool movingNear(btCollisionWorld& world, const btVector3& lo, const btVector3& hi, RayVisitor& visitor) {
    struct Accepted : btDbvt::ICollide {
        RayVisitor& visitor;
        bool found = false;
        explicit Accepted(RayVisitor& v) : visitor(v) {}
        void Process(const btDbvtNode* leaf) override {
            auto* o = static_cast<const btCollisionObject*>(
                static_cast<const btBroadphaseProxy*>(leaf->data)->m_clientObject);
            // After the first accepted object the visitor is not asked again, though the walk runs
            // on to its end. Boxes alone are compared, so true does not mean that a ray would hit.
            found = found || (!solidStatic(o) && visitor.accept(o));
        }
    } accepted(visitor);
    btDbvt& moving = static_cast<btDbvtBroadphase*>(world.getBroadphase())->m_sets[0];
    moving.collideTV(moving.m_root, btDbvtVolume::FromMM(lo, hi), accepted);
    return accepted.found;
}

void castRayNear(btCollisionWorld& world, uint64_t staticGeneration, RayNeighbourhood& near,
                 const btVector3& from, const btVector3& to, RayVisitor& visitor, bool moving) {
    auto& trees = *static_cast<btDbvtBroadphase*>(world.getBroadphase());
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    // Gathered with triangles. The box kept is larger than this ray's, so the next casts can reuse
    // it while they stay inside.
    if (near.generation != staticGeneration || !near.holds(lo, hi))
        gather(trees, staticGeneration, near, lo, hi, true);
    Caster c{from, to, visitor};
    Broadphase cb(c);
    // The full walk covers moving and static objects alike, so `moving` makes no difference here.
    if (near.count < 0) return walkTrees(trees, from, to, cb);
    MovingLeafVisitor movingLeaves(cb);
    // Moving objects go first; a hit on one lowers m_lambda_max, and statics beyond it then fail
    // the box test below.
    if (moving) walkTree(trees.m_sets[0], from, to, cb, movingLeaves);
    for (int i = 0; i < near.count && c.maxFraction > 0; ++i) {
        const btBroadphaseProxy* proxy = near.statics[i]->getBroadphaseHandle();
        btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
        btScalar tmin = 1, lambdaMin = 0;
        if (!btRayAabb2(from, cb.m_rayDirectionInverse, cb.m_signs, bounds, tmin, lambdaMin, cb.m_lambda_max))
            continue;
        // A start of 0 or more with a count of 0 is a mesh that has no triangle in the gathered
        // box, and nothing of it is tested. At -1 the object goes through its normal shape test.
        if (near.firstTriangle[i] >= 0)
            cb.processMesh(near.statics[i], near.triangles + near.firstTriangle[i], near.triangleCount[i]);
        else
            cb.process(proxy);
    }
}

} // namespace engine
