#pragma once
// The map camera: stays at its own starting height straight above the target, looking down and turning
// with it.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace pursuit {

class minimap : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target;
    float defaultPosY = 0;

    void start() override { defaultPosY = transform().position().y; }
    void update() override;
};

} // namespace pursuit
