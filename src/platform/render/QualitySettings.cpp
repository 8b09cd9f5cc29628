/*
 * Keeps one changeable table of six presets and an index into it. Setting a level moves the index,
 * setting the level-of-detail cap writes into the table, and reset() restores both. Each of these
 * also bumps the version, so a change of either kind is noticed by comparing one number.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace engine {
namespace {
std::array<QualityPreset, QualitySettings::kCount> builtIn() {
    return {{
        {"Very Low", 0, 0.3f, 0, 0, 0, false},
        {"Low", 0, 0.4f, 20, 0, 0, false},
        {"Medium", 0, 0.7f, 40, 0, 1, false},
        {"High", 0, 1.0f, 70, 2, 2, false},
        {"Very High", 0, 1.5f, 120, 4, 3, true},
        {"Ultra", 0, 2.0f, 150, 8, 4, true},
    }};
}
// Built at first use, so callers running during static initialisation still find a filled table.
std::array<QualityPreset, QualitySettings::kCount>& presets() {
    static auto p = builtIn();
    return p;
}
} // namespace

void QualitySettings::setQualityLevel(int level, bool) {
    int clamped = std::clamp(level, 0, kCount - 1);
    if (clamped != level)
        Log::warning("Quality level " + std::to_string(level) + " is outside 0.." +
                     std::to_string(kCount - 1) + "; using " + std::to_string(clamped));
    level_ = clamped;
    ++version_;
}

// Clamps without a warning, so 9 gives preset 5. The reference points into the live table and
// shows later changes.
const QualityPreset& QualitySettings::preset(int level) {
    return presets()[static_cast<size_t>(std::clamp(level, 0, kCount - 1))];
}

const std::array<std::string, QualitySettings::kCount>& QualitySettings::names() {
    static const std::array<std::string, kCount> n = [] {
        std::array<std::string, kCount> out;
        for (int i = 0; i < kCount; ++i)
            out[static_cast<size_t>(i)] = presets()[static_cast<size_t>(i)].name;
        return out;
    }();
    return n;
}

void QualitySettings::setMaximumLODLevel(int level) {
    // The cap belongs to the preset in use, so switching levels leaves it behind and switching
    // back finds it again.
    presets()[static_cast<size_t>(level_)].maximumLODLevel = std::max(0, level);
    ++version_;
}

void QualitySettings::reset() {
    presets() = builtIn();
    level_ = kCount - 1;
    ++version_;
}

} // namespace engine
