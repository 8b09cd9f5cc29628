#pragma once
// The graphics quality presets, 0 (lowest) to 5, and the one in use. What a preset contains is data for the
// windowed renderer; the game selects presets by index and changes the current preset's level-of-detail cap.
#include <array>
#include <string>

namespace engine {

struct QualityPreset {
    std::string name;
    int maximumLODLevel = 0; // finest level of detail drawn: 0 the finest
    float lodBias = 1;
    float shadowDistance = 0; // world units; 0: no shadows
    int antiAliasing = 0;     // samples
    int pixelLightCount = 0;
    bool softParticles = false;
};

class QualitySettings {
  public:
    static constexpr int kCount = 6;
    static int qualityLevel() { return level_; }
    // A level outside 0..5 is clamped into it and reported on the console. Headless the expensive changes
    // (anti-aliasing) have nothing to rebuild, so both forms take effect at once.
    static void setQualityLevel(int level, bool applyExpensiveChanges = true);
    static const QualityPreset& preset(int level);
    static const QualityPreset& current() { return preset(level_); }
    static const std::array<std::string, kCount>& names();
    // Changes the current preset's level-of-detail cap (kept while the game runs).
    static void setMaximumLODLevel(int level);
    static int maximumLODLevel() { return current().maximumLODLevel; }
    // Bumped by every change, so that the renderer applies the preset again.
    static unsigned version() { return version_; }
    // Back to the built-in presets at the highest level.
    static void reset();

  private:
    static inline int level_ = kCount - 1;
    static inline unsigned version_ = 1;
};

} // namespace engine
