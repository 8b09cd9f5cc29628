#pragma once
// Ray casts against the Bullet world with exact box tests (engine-internal). Bullet's iterative convex
// ray test loses precision on large boxes (a 3 km ground box is off by decimetres), so boxes, also inside
// compounds, are tested analytically; other shapes go to Bullet's own single-object test.
#include <cstdint>

#include <btBulletCollisionCommon.h>

namespace engine {

struct RayVisitor {
    virtual ~RayVisitor() = default;
    // Object-level filter, before any shape is tested.
    virtual bool accept(const btCollisionObject* object) = 0;
    // Filter of a compound's top-level child.
    virtual bool acceptChild(const btCollisionObject*, int /*child*/) { return true; }
    // A hit at `fraction` of the ray (0..1) with a world normal facing the ray's origin; returns the
    // largest fraction still of interest (the hit's own for a closest-hit query, 1 to see every hit).
    virtual float hit(const btCollisionObject* object, int child, int triangle, float fraction,
                      const btVector3& normal) = 0;
};

// `world` is built on the tree broadphase (btDbvtBroadphase), as PhysicsWorld makes it.
void castRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, RayVisitor& visitor);

// The ray against one object only (its shape, compound children included), as castRay tests each object
// the broadphase finds along the ray; the visitor's accept() is asked first.
void castRayAgainst(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                    RayVisitor& visitor);

// btCollisionWorld::convexSweepTest against the convex objects only, through a kept stack for the
// broadphase's trees (the library's sweep makes and clears a new one each time). A sweep keeps a fast car
// out of walls and barriers; the ground (triangle meshes, terrain) is the wheels' and the contacts' to
// meet, and a car's boxes swept over its triangles cost more than all the rest of the sweep.
void sweepConvex(const btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
                 const btTransform& to, btCollisionWorld::ConvexResultCallback& result);

// A triangle of a static mesh, in the mesh's own frame, as the mesh's tree hands it out; lo..hi is its box,
// a little wider than the corners.
struct NearTriangle {
    btVector3 corner[3];
    btVector3 lo, hi;
    int part, index; // the mesh part and the triangle's number in it
};

// The solid static objects around a ray that moves a little from one step to the next (a wheel's), kept
// between the casts: testing those few costs far less than walking the broadphase's whole tree of fixed
// objects for every ray. Valid while the static world's generation is the one it was made in. A static
// that is a triangle mesh keeps its triangles in the box too, so that a ray tests the few under it without
// walking the mesh's own tree.
struct RayNeighbourhood {
    static constexpr int kCapacity = 24;
    static constexpr int kTriangleCapacity = 32; // a wheel's box meets at most a dozen road triangles
    btVector3 min{0, 0, 0}, max{0, 0, 0};
    uint64_t generation = 0; // 0: not made yet
    int count = -1;          // -1: more than kCapacity objects near; walk the tree
    const btCollisionObject* statics[kCapacity];
    // statics[i]'s triangles are triangles[firstTriangle[i] .. + triangleCount[i]]; firstTriangle -1: it is
    // no mesh, or had more triangles here than there is room for, and is cast as usual.
    int firstTriangle[kCapacity];
    int triangleCount[kCapacity];
    NearTriangle triangles[kTriangleCapacity];
    int triangleTotal = 0;

    // Whether the box lo..hi lies within the one gathered.
    bool holds(const btVector3& lo, const btVector3& hi) const {
        return lo.x() >= min.x() && lo.y() >= min.y() && lo.z() >= min.z() && hi.x() <= max.x() &&
               hi.y() <= max.y() && hi.z() <= max.z();
    }
};

// sweepConvex against the static objects around the sweep only (with the moving ones found through the
// broadphase as before), for a caller that keeps a RayNeighbourhood for it: a car's sweep from one step to
// the next. The same hit as sweepConvex but for which of two surfaces met at exactly the same fraction
// comes first.
void sweepConvexNear(const btCollisionWorld& world, uint64_t staticGeneration, RayNeighbourhood& near,
                     const btConvexShape& shape, const btTransform& from, const btTransform& to,
                     btCollisionWorld::ConvexResultCallback& result);

// castRay with the same result, for a caller that keeps a RayNeighbourhood for the ray. Moving objects
// are found through the broadphase as before, unless `moving` is false: the caller knows that none the
// visitor accepts lies near (movingNear). `staticGeneration` changes whenever a static object is added,
// removed, moved or reshaped.
void castRayNear(btCollisionWorld& world, uint64_t staticGeneration, RayNeighbourhood& near,
                 const btVector3& from, const btVector3& to, RayVisitor& visitor, bool moving = true);

// Whether an object of the moving world whose box meets lo..hi is one the visitor accepts: one test for
// several rays within that box (a car's wheels), which then need not look among the moving objects.
bool movingNear(btCollisionWorld& world, const btVector3& lo, const btVector3& hi, RayVisitor& visitor);

} // namespace engine
