#pragma once
// Presses a control once when its scene starts on the phone (in the drive scenes: the accelerator at the
// start); on the desktop it does nothing.
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class AutoGas : public engine::Component {
  public:
    engine::Event onClick; // the control's press, bound in the scene

    void start() override;
};
