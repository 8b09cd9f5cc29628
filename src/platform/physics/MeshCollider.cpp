/*
 * Builds the Bullet shape of a triangle collider, either the convex hull of its vertices or an
 * exact triangle mesh. createShape takes the data from the component's own arrays or from the
 * shared mesh and scales it. For a triangle mesh it keeps copies in the members, which must
 * outlive the shape. shapeKey gives the physics a cheap value to compare between steps.
 */
#include "platform/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeKey.h"
#include "platform/render/Mesh.h"

namespace engine {

MeshCollider::MeshCollider() = default;

MeshCollider::~MeshCollider() {
    // The shape reads the triangle arrays below: it must leave the physics first.
    PhysicsWorld::instance().removeCollider(*this);
}

// The scale is baked into the points, so the offset stays zero. Both arrays come from one source:
// when the component has vertices of its own, the shared mesh's triangles are not borrowed, even
// if its own triangle list is empty.
btCollisionShape* MeshCollider::createShape(const Vec3& s, Vec3& offset) {
    offset = Vec3{};
    const bool fromMesh = vertices.empty() && sharedMesh;
    const std::vector<Vec3>& vertices = fromMesh ? sharedMesh->vertices() : this->vertices;
    const std::vector<int>& triangles = fromMesh ? sharedMesh->triangles() : this->triangles;
    const int nv = static_cast<int>(vertices.size());
    if (convex) {
        if (nv < 4) {
            Log::warnOnce("mesh-hull:" + gameObject().name(),
                          "A convex mesh collider needs at least 4 vertices: " + gameObject().name());
            return nullptr;
        }
        auto* hull = new btConvexHullShape();
        for (const Vec3& v : vertices)
            hull->addPoint(btVector3(v.x * s.x, v.y * s.y, v.z * s.z), false);
        // The points were added with the box update switched off, so the bounding box has to be
        // computed once here.
        hull->recalcLocalAabb();
        return hull;
    }
    // The arrays are overwritten here, so a previous shape that reads them must be gone already.
    // PhysicsWorld::buildShape deletes it before calling createShape.
    bulletVertices_.clear();
    bulletIndices_.clear();
    bulletVertices_.reserve(vertices.size() * 3);
    for (const Vec3& v : vertices) {
        bulletVertices_.push_back(v.x * s.x);
        bulletVertices_.push_back(v.y * s.y);
        bulletVertices_.push_back(v.z * s.z);
    }
    int dropped = 0;
    // An incomplete triangle at the end is left out: 7 indices give two triangles and the seventh
    // is not read.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) {
            ++dropped;
            continue;
        }
        bulletIndices_.push_back(a);
        bulletIndices_.push_back(b);
        bulletIndices_.push_back(c);
    }
    if (dropped > 0 || triangles.size() % 3 != 0)
        Log::warning("Mesh collider " + gameObject().name() + ": " + std::to_string(dropped) +
                     " triangles with vertex indices out of range were dropped");
    if (bulletIndices_.empty()) {
        Log::warnOnce("mesh-empty:" + gameObject().name(),
                      "A mesh collider without triangles takes no part: " + gameObject().name());
        return nullptr;
    }
    // Bullet keeps these pointers, so they are taken after both arrays are full; a later push_back
    // could move the data. The strides are in bytes: 12 for three 4-byte indices.
    meshInterface_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(bulletIndices_.size() / 3), bulletIndices_.data(), 3 * static_cast<int>(sizeof(int)),
        nv, bulletVertices_.data(), 3 * static_cast<int>(sizeof(float)));
    return new btBvhTriangleMeshShape(meshInterface_.get(), true);
}

// Only the sizes: the data itself is compared on refresh(), not every step.
uint64_t MeshCollider::shapeKey() const {
    ShapeKey k;
    k.add(vertices.size()).add(triangles.size()).add(convex).add(sharedMesh.get());
    if (sharedMesh) k.add(sharedMesh->vertices().size()).add(sharedMesh->triangles().size());
    return k.value();
}

namespace {
const ComponentRegistrar<MeshCollider, Collider> reg("MeshCollider", [](auto& t) {
    t.field("sharedMesh", &MeshCollider::sharedMesh);
    t.field("vertices", &MeshCollider::vertices);
    t.field("triangles", &MeshCollider::triangles);
    t.field("convex", &MeshCollider::convex);
});
} // namespace

} // namespace engine
