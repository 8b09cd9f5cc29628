#pragma once
// Forces the lowest graphics preset each time it becomes active, with the finest level of detail capped on
// the three lowest presets. The saved "GameQuality" is left alone: race and city scenes select it again.
#include "platform/core/Component.h"

class Lowest_Quality_At_Start : public engine::Component {
  public:
    void onEnable() override;
};
