/*
 * Holds one mesh pointer and a flag for whether it is private: the first mesh() call swaps the
 * shared mesh for a copy, and later calls return that copy until a setter replaces it.
 */
#include "platform/render/MeshFilter.h"

#include "platform/core/Register.h"
#include "platform/render/Mesh.h"

namespace engine {

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!sharedMesh) return nullptr;
    if (!own_) {
        sharedMesh = Mesh::instance(*sharedMesh);
        own_ = true;
    }
    return sharedMesh;
}

void MeshFilter::setMesh(std::shared_ptr<Mesh> m) {
    sharedMesh = std::move(m);
    // Null is not owned.
    own_ = sharedMesh != nullptr;
}

void MeshFilter::setSharedMesh(std::shared_ptr<Mesh> m) {
    sharedMesh = std::move(m);
    own_ = false;
}

namespace {
const ComponentRegistrar<MeshFilter> reg("MeshFilter",
                                         [](auto& t) { t.field("mesh", &MeshFilter::sharedMesh); });
} // namespace

} // namespace engine
