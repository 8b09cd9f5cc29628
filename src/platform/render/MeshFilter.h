#pragma once
// Holds the mesh that the object's mesh renderer draws.
#include <memory>

#include "platform/core/Component.h"

namespace engine {

class Mesh;

class MeshFilter : public Component {
  public:
    // As set in data ("mesh": "mesh:wheel") and shared with every object that refers to it.
    std::shared_ptr<Mesh> sharedMesh;

    // The object's own copy of the mesh, made from the shared one the first time and kept; what may be
    // changed (dented) without touching other objects. Null when there is no mesh.
    std::shared_ptr<Mesh> mesh();
    void setMesh(std::shared_ptr<Mesh> m);
    void setSharedMesh(std::shared_ptr<Mesh> m);
    bool ownsMesh() const { return own_; }

  private:
    bool own_ = false;
};

} // namespace engine
