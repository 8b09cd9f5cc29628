#pragma once
// On each opponent car: switches its computer driver on once the start lights have gone green.
#include "platform/core/Component.h"

class StartGame;

class AIStarter : public engine::Component {
  public:
    engine::Ref<::StartGame> St;

    void start() override;
    void update() override;
};
