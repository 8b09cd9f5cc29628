#pragma once
// An on-screen control that is held rather than clicked (pedals, the nitro button): a press holds the
// named input axis at `axisValue` and fires `onPress`; a release puts the axis back to 0 and fires
// `onRelease`. The vehicle controller's touch mode reads the same axes as the keyboard.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class TouchHold : public engine::Component {
  public:
    std::string axis;       // empty: no axis, only the events
    float axisValue = 1.0f; // while held
    bool interactable = true;
    engine::Event onPress;
    engine::Event onRelease;
    bool held = false;

    void Press();
    void Release();

    void onDisable() override;
};
