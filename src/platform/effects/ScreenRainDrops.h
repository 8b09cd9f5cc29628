#pragma once
// The rain-drop screen effect: drops running down the lens while the component is enabled. Headless it is
// only its switch and settings; the window draws the drops over the picture.
#include <vector>

#include "platform/core/Component.h"

namespace engine {

class ScreenRainDrops : public Component {
  public:
    int drops = 28;      // drops on the screen at a time
    float speed = 0.15f; // screen heights a second
    float size = 14;     // pixels
    float opacity = 0.35f;

    // The enabled ones on active objects, in creation order: what the window draws from.
    static const std::vector<ScreenRainDrops*>& live();
    ~ScreenRainDrops() override;
    void onEnable() override;
    void onDisable() override;
};

} // namespace engine
