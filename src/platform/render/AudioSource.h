#pragma once
// Plays a clip in the world. Headless nothing is heard: the source keeps its playing state and position,
// which advance with real (unscaled) frame time times the pitch, as sound does when the game is slowed.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioBus.h"
#include "platform/core/Component.h"
#include "platform/core/FieldTraits.h"

namespace engine {

class AudioClip;

enum class AudioRolloffMode { Logarithmic, Linear, Custom };

class AudioSource : public Component {
  public:
    ~AudioSource() override;
    std::shared_ptr<AudioClip> clip;
    float volume = 1; // 0..1; what is heard is clamped to that range
    float pitch = 1;  // playback speed
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0; // 0 flat, 1 fully positional
    float minDistance = 1;
    float maxDistance = 500;
    float dopplerLevel = 1;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    int priority = 128;
    AudioBus bus = AudioBus::Effects;

    // From the start of the clip; without a clip nothing plays.
    void play();
    // Starts after `delay` seconds.
    void playDelayed(float delay);
    void stop();
    void pause();
    void unPause();
    // Plays `c` once over whatever plays, without changing `clip`; up to 8 at a time, the oldest gives way.
    void playOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1);
    // Playing and not paused, or a one-shot sounding.
    bool isPlaying() const;
    bool isPaused() const { return playing_ && paused_; }
    // Seconds into the clip.
    float time() const { return time_; }
    void setTime(float seconds);
    // What is heard: 0 when muted, else volume clamped to 0..1 times the listener's and the bus's volume.
    float effectiveVolume() const;
    // The clip itself is sounding: playing, not paused and past any delay.
    bool clipSounding() const { return playing_ && !paused_ && delay_ <= 0; }
    // Grows at every play, stop and setTime: a player of the sound starts over where it changed.
    uint32_t playSerial() const { return playSerial_; }

    // The last one-shots started, for a player of the sound; `serial` grows with each one.
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1;
        uint32_t serial = 0;
    };
    static constexpr int kOneShotSlots = 8;
    const std::array<OneShot, kOneShotSlots>& recentOneShots() const { return recentOneShots_; }
    uint32_t oneShotSerial() const { return oneShotSerial_; }
    // Kept by the player of the sound (the window's audio device): the voice that plays the clip (-1
    // none) and the serial of the last one-shot it started. Nothing else reads them.
    int playerVoice = -1;
    uint32_t playerOneShotSerial = 0;
    // Every enabled source on an active object of the loaded scenes; `out` is cleared first.
    static void findAll(std::vector<AudioSource*>& out);
    // The same sources, kept as they are enabled and disabled (for a per-frame player of the sound).
    static const std::vector<AudioSource*>& live();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;

  private:
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    float delay_ = 0;
    std::array<float, 8> oneShots_{}; // seconds left of each one-shot
    int oneShotCount_ = 0;
    uint32_t playSerial_ = 0;
    uint32_t oneShotSerial_ = 0;
    std::array<OneShot, kOneShotSlots> recentOneShots_{};
};

} // namespace engine

RACEGAME_ENUM(engine::AudioRolloffMode, "Logarithmic", "Linear", "Custom")
