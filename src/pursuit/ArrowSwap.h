#pragma once
// The light bar's twin made of objects: red and blue objects shown in turn while active, no dark phases
// and no sound.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "pursuit/LightsMode.h"

namespace pursuit {

class ArrowSwap : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> RedLights, BlueLights;
    float time = 20;
    float timer = 0;
    int lightNum = 0;
    LightsMode lightsMode = LightsMode::Inactive;

    void Active() { lightsMode = toggled(lightsMode); }

    void start() override { Active(); }
    void fixedUpdate() override;
};

} // namespace pursuit
