#pragma once
// A scene's own sky, fog and ambient light, written into RenderSettings when the component wakes (the scene
// loads) and read back by the runner through its fields.
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace engine {

class Material;

class SceneLighting : public Component {
  public:
    std::shared_ptr<Material> skybox;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};

    void awake() override;
};

} // namespace engine
