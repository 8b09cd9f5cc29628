#pragma once
// Switches a component on or off from a button bound in data: the customisation panels switch the garage's
// re-dressing off while they show a preview, and on again when the player leaves them.
#include "platform/core/Component.h"

class ComponentSwitch : public engine::Component {
  public:
    engine::Ref<engine::Component> target;
    void Enable();
    void Disable();
};
