#pragma once
// Objects built by the scene loader before they join the world: a scene being loaded, a template being
// instantiated, or a copy of a live object.
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"

namespace engine {

struct StagedObjects {
    std::vector<std::unique_ptr<GameObject>> objects; // creation order, parents before children
    std::vector<GameObject*> roots;
};

} // namespace engine
