/*
 * Holds the live volumes of the two buses in memory and ties them to the preferences store.
 * Setting a volume clamps it, then saves the clamped value; loading clamps what was saved but does
 * not write the correction back.
 */
#include "platform/audio/AudioBus.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace engine {
namespace {
float volumes[2] = {1, 1};

float& slot(AudioBus bus) {
    return volumes[bus == AudioBus::Music ? 0 : 1];
}

float clampVolume(float v) {
    // Tested first because both comparisons below are false for NaN, which would pass through
    // unchanged.
    if (std::isnan(v)) return 1;
    return v < 0 ? 0 : v > 1 ? 1 : v;
}
} // namespace

const char* busVolumeKey(AudioBus bus) {
    return bus == AudioBus::Music ? "MusicVolume" : "EffectsVolume";
}

float busVolume(AudioBus bus) {
    return slot(bus);
}

void setBusVolume(AudioBus bus, float volume) {
    slot(bus) = clampVolume(volume);
    PrefsStore::instance().setFloat(busVolumeKey(bus), slot(bus));
}

void resetBusVolumes() {
    volumes[0] = volumes[1] = 1;
}

void loadBusVolumes() {
    for (AudioBus bus : {AudioBus::Music, AudioBus::Effects}) {
        auto saved = PrefsStore::instance().get(busVolumeKey(bus));
        if (!saved || saved->type != PrefType::Float) {
            slot(bus) = 1;
            continue;
        }
        slot(bus) = clampVolume(saved->f);
        // Also true for a saved NaN, which equals nothing, so it is reported like 1.5, which
        // becomes 1.
        if (slot(bus) != saved->f) {
            char used[16];
            std::snprintf(used, sizeof used, "%g", static_cast<double>(slot(bus)));
            Log::warning(std::string("\"") + busVolumeKey(bus) + "\" is a volume from 0 to 1; using " + used);
        }
    }
}

} // namespace engine
