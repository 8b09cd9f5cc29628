#pragma once
// A HUD object that rides on the player's car ("CarHud"): 0.2 s after start it becomes a child of the car,
// held at the car's origin, and the car's engine is started.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

class HudFollow : public engine::Component {
  public:
    engine::Ref<engine::GameObject> HudPlace; // the player's car once found

    void start() override;
    void update() override;

  private:
    engine::Routine attach();
};
