#pragma once
// On a label that shows a reward figure: doubles the figure before the label is first seen.
#include "platform/core/Component.h"

class RaceRewardDoubler : public engine::Component {
  public:
    void start() override;
};
