#pragma once
// A collider made of triangles: roads, walls, buildings. Fields:
//   sharedMesh  a mesh asset ("mesh:name") whose vertices and triangles are used when `vertices` is empty
//   vertices    local positions, m (inline data, e.g. for a road written into the scene file)
//   triangles   three vertex indices per triangle; an index out of range drops that triangle with a message
//   convex      use the convex hull of the vertices; required on a moving body (a triangle mesh under a
//               dynamic body is turned into its hull, with a console message)
// Data changed at run time takes effect after refresh().
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

class btTriangleIndexVertexArray;

namespace engine {

class Mesh;

class MeshCollider : public Collider {
  public:
    MeshCollider();
    ~MeshCollider() override;

    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    bool convex = false;

  protected:
    btCollisionShape* createShape(const Vec3& scale, Vec3& offset) override;
    uint64_t shapeKey() const override;
    bool staticOnly() const override { return !convex; }

  private:
    // Bullet reads the triangles in place: the copies it points into live here.
    std::vector<float> bulletVertices_;
    std::vector<int> bulletIndices_;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface_;
};

} // namespace engine
