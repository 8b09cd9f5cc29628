#pragma once
// On objects that exist only in race mode (the place label, the opponents' HUD): a time trial removes them
// before they are seen.
#include "platform/core/Component.h"

class TimeTrailCanvasDestroyer : public engine::Component {
  public:
    void start() override;
};
