#pragma once
// The menu's settings panel: three graphics-quality choices, the volume slider and the version label.
// The chosen quality is saved for the race and city scenes, which select it when they start.
#include <vector>

#include "platform/core/Component.h"

namespace engine {
class AudioSource;
class Slider;
class Text;
class Toggle;
} // namespace engine

class Setting : public engine::Component {
  public:
    std::vector<engine::Ref<engine::AudioSource>> Voices; // the sources found by the last AudioSetup
    engine::Ref<engine::Slider> Volume;                   // its minimum (0) mutes
    engine::Ref<engine::Text> Version;
    engine::Ref<engine::Toggle> G1; // low, preset 2
    engine::Ref<engine::Toggle> G2; // medium, preset 3
    engine::Ref<engine::Toggle> G3; // high, preset 5

    static constexpr int kLowPreset = 2;
    static constexpr int kMediumPreset = 3;
    static constexpr int kHighPreset = 5;

    void start() override;
    // Each time the panel is shown.
    void onEnable() override;

    void High();
    void Med();
    void Low();
    // The volume slider's handler: applies to the sources present now, not to those created later.
    void AudioSetup();

  private:
    void choose(int preset);
};
