#pragma once
// Draws the mesh of the object's MeshFilter with its materials.
#include "platform/render/Renderer.h"

namespace engine {

class Mesh;

class MeshRenderer : public Renderer {
  public:
    // The mesh of the MeshFilter on the same object, or null.
    std::shared_ptr<Mesh> drawnMesh() const;
    Bounds bounds() const override;
};

} // namespace engine
