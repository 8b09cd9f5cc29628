#pragma once
// The paint screen's tab switcher: shows one of its four panels.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class ColorPanelControl : public engine::Component {
  public:
    engine::Ref<engine::GameObject> P1, P2, P3, P4;

    // 1 to 4 shows that panel only; any other number changes nothing.
    void Activator(int i);
};
