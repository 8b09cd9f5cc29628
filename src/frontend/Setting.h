#pragma once
// The settings panel: three graphics-quality choices, the master volume slider, the music and effects
// volumes, the window's size, fullscreen and vsync, and the version label. The chosen quality is saved for
// the race and city scenes, which select it when they start; the rest is saved as it changes.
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
    engine::Ref<engine::Slider> MusicVolume;
    engine::Ref<engine::Slider> EffectsVolume;
    engine::Ref<engine::Toggle> Fullscreen;
    engine::Ref<engine::Toggle> VSync;
    engine::Ref<engine::Text> Resolution; // the chosen window size, "1280 x 720"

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
    void MusicSetup();   // the music slider's handler
    void EffectsSetup(); // the effects slider's handler
    void FullscreenSetup();
    void VSyncSetup();
    void NextResolution();
    void PrevResolution();

  private:
    void choose(int preset);
    void stepResolution(int step);
    void showResolution();
};
