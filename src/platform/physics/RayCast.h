#pragma once
// Ray casts against the Bullet world with exact box tests (engine-internal). Bullet's iterative convex
// ray test loses precision on large boxes (a 3 km ground box is off by decimetres), so boxes, also inside
// compounds, are tested analytically; other shapes go to Bullet's own single-object test.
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

void castRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, RayVisitor& visitor);

} // namespace engine
