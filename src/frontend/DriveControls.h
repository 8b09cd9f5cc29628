#pragma once
// The drive's buttons on a keyboard or a pad: the bound keys and the pad's buttons hold the Input buttons
// "Nitro", "Camera", "LookBack" and "Pause"; this turns them into what the on-screen controls do (the
// booster held, the bonnet view toggled, a look back, the pause menu opened).
#include "platform/core/Component.h"

class BoosterSystem;
class CameraChanger;
class PauseMenu;

class DriveControls : public engine::Component {
  public:
    engine::Ref<BoosterSystem> Booster;
    engine::Ref<CameraChanger> Camera;
    engine::Ref<PauseMenu> Pause;
    void update() override;
};
