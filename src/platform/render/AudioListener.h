#pragma once
// The ears of the scene (on the main camera), and the global volume and pause that every source obeys.
#include "platform/core/Component.h"

namespace engine {

class AudioListener : public Component {
  public:
    // 0..1; values outside are clamped.
    static float volume() { return volume_; }
    static void setVolume(float v) { volume_ = v < 0 ? 0 : v > 1 ? 1 : v; }
    // While paused no source advances; sources keep their playing state.
    static bool pause() { return pause_; }
    static void setPause(bool p) { pause_ = p; }
    static void reset() {
        volume_ = 1;
        pause_ = false;
    }

  private:
    static inline float volume_ = 1;
    static inline bool pause_ = false;
};

} // namespace engine
