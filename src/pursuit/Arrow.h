#pragma once
// Scrolls a renderer's main texture sideways with game time (the moving arrows on signs).
#include "platform/core/Component.h"

namespace engine {
class Renderer;
}

namespace pursuit {

class Arrow : public engine::Component {
  public:
    float scrollSpeed = 0.5f; // texture widths per second
    engine::Ref<engine::Renderer> rend;

    void update() override;
};

} // namespace pursuit
