/*
 * Keeps the list of live mesh renderers in step with enabling, disabling and destruction, and
 * computes the world box of the drawn mesh, falling back to the base class when there is none.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/LiveList.h"
#include "platform/core/Register.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"

namespace engine {

// Reads sharedMesh, not mesh(), so that drawing does not create a private copy.
std::shared_ptr<Mesh> MeshRenderer::drawnMesh() const {
    auto* f = gameObject().getComponent<MeshFilter>();
    return f ? f->sharedMesh : nullptr;
}

const std::vector<MeshRenderer*>& MeshRenderer::live() {
    return LiveList<MeshRenderer>::items();
}
MeshRenderer::~MeshRenderer() {
    LiveList<MeshRenderer>::remove(this);
}
void MeshRenderer::onEnable() {
    LiveList<MeshRenderer>::add(this);
}
void MeshRenderer::onDisable() {
    LiveList<MeshRenderer>::remove(this);
}

Bounds MeshRenderer::bounds() const {
    auto m = drawnMesh();
    if (!m) return Renderer::bounds();
    const Transform& t = gameObject().transform();
    // The eight corners of the local box, carried into the world.
    Vec3 lo = m->bounds().min(), hi = m->bounds().max();
    Bounds out;
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        Vec3 c{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        Vec3 w = t.transformPoint(c);
        // The first corner seeds the box; growing from a default box would wrongly take in the
        // default's own centre.
        if (first) {
            out = {w, {}};
            first = false;
        } else {
            out.encapsulate(w);
        }
    }
    return out;
}

namespace {
const ComponentRegistrar<MeshRenderer, Renderer> reg("MeshRenderer", [](auto&) {});
} // namespace

} // namespace engine
