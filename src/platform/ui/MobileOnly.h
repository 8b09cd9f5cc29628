#pragma once
// Marks what only a touch screen needs (pedals, steering pads, the tilt and touch switches): on the desktop
// the object hides itself when it wakes, and stays as the scene has it on Android.
#include "platform/core/Component.h"

namespace engine {

class MobileOnly : public Component {
  public:
    void awake() override;
};

} // namespace engine
