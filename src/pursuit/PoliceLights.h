#pragma once
// A police light bar: red and blue lights flash in turn with dark phases between, and the siren sounds,
// while the bar is active. With `time` 20 each phase lasts 0.05 s and a whole cycle 0.6 s.
#include <vector>

#include "platform/core/Component.h"
#include "pursuit/LightsMode.h"

namespace engine {
class AudioSource;
class Light;
} // namespace engine

namespace pursuit {

class PoliceLights : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Light>> RedLights, BlueLights;
    float time = 20;
    float timer = 0;
    int lightNum = 0;
    LightsMode lightsMode = LightsMode::Inactive;
    engine::Ref<engine::AudioSource> audiosource;

    // Switches the bar between flashing and dark.
    void Active() { lightsMode = toggled(lightsMode); }

    void start() override;
    void fixedUpdate() override;
};

} // namespace pursuit
