#pragma once
// The look of the whole scene: sky material, fog and ambient light. Reset to the defaults when a scene is
// loaded; a scene's SceneLighting component sets its own.
#include <memory>

#include "platform/math/Math.h"

namespace engine {

class Material;

class RenderSettings {
  public:
    static std::shared_ptr<Material> skybox;
    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0;
    static inline float fogEndDistance = 300;
    static inline Color ambientLight{0.2f, 0.2f, 0.2f, 1};
    static inline float ambientIntensity = 1;

    static void reset();
};

} // namespace engine
