/*
 * Stores blend shape weights by index and places the mesh's box in the world. The weight list may
 * be shorter than the mesh's shape count, since it grows only when a weight is written.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/render/Mesh.h"

namespace engine {

float SkinnedMeshRenderer::getBlendShapeWeight(int index) const {
    // Checks the list, not the mesh, so a shape whose weight was never stored reads as 0.
    if (index < 0 || static_cast<size_t>(index) >= blendShapeWeights.size()) return 0;
    return blendShapeWeights[static_cast<size_t>(index)];
}

void SkinnedMeshRenderer::setBlendShapeWeight(int index, float weight) {
    int count = sharedMesh ? sharedMesh->blendShapeCount() : 0;
    if (index < 0 || index >= count) return;
    // Grows to the full count at once: with 4 shapes and an empty list, writing index 2 gives 0,
    // 0, weight, 0.
    if (blendShapeWeights.size() < static_cast<size_t>(count))
        blendShapeWeights.resize(static_cast<size_t>(count), 0);
    blendShapeWeights[static_cast<size_t>(index)] = weight;
}

Bounds SkinnedMeshRenderer::bounds() const {
    // Without a mesh, falls back to the empty box at the object's position.
    if (!sharedMesh) return Renderer::bounds();
    Bounds b = sharedMesh->bounds();
    b.center = gameObject().transform().transformPoint(b.center);
    return b;
}

namespace {
const ComponentRegistrar<SkinnedMeshRenderer, Renderer> reg("SkinnedMeshRenderer", [](auto& t) {
    t.field("mesh", &SkinnedMeshRenderer::sharedMesh);
    t.field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights);
    t.method("setBlendShapeWeight", &SkinnedMeshRenderer::setBlendShapeWeight);
});
} // namespace

} // namespace engine
