#pragma once
// The start countdown of the kit: pictures 3, 2, 1 (C1 to C3) for 1.3 s each from 1.3 s after the start,
// then GO with the car interface; the on-screen pads show when the car uses touch controls.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace pursuit {

class Count : public engine::Component {
  public:
    int mob = 0;
    engine::Ref<engine::GameObject> MobilePads, C1, C2, C3, GO, UI_CAR;
    float timer = 0;

    void start() override;
    void fixedUpdate() override;
};

} // namespace pursuit
