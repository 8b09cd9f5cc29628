#pragma once
// A button handler that loads the race track "Track2" at once, without the loading screen.
#include "platform/core/Component.h"

class LaunchGame : public engine::Component {
  public:
    void StartKey();
};
