#pragma once
// Draws a mesh deformed by blend shapes; the weights (0..100) are data for the windowed renderer.
#include <memory>
#include <vector>

#include "platform/render/Renderer.h"

namespace engine {

class Mesh;

class SkinnedMeshRenderer : public Renderer {
  public:
    std::shared_ptr<Mesh> sharedMesh;
    std::vector<float> blendShapeWeights;

    // 0 for an index outside the mesh's blend shapes.
    float getBlendShapeWeight(int index) const;
    // Ignored for an index outside the mesh's blend shapes.
    void setBlendShapeWeight(int index, float weight);
    Bounds bounds() const override;
};

} // namespace engine
