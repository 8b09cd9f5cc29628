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
    // The enabled mesh renderers on active objects, in creation order: what the window draws.
    static const std::vector<MeshRenderer*>& live();

    ~MeshRenderer() override;
    void onEnable() override;
    void onDisable() override;
};

} // namespace engine
