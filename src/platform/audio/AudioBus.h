#pragma once
// The two mixer buses every source plays through: music and effects. A bus volume (0..1) multiplies the
// volume of each source on it; the saved keys "MusicVolume" and "EffectsVolume" hold them between runs.
#include "platform/core/FieldTraits.h"

namespace engine {

enum class AudioBus { Music, Effects };

// The live volume of a bus, 0..1.
float busVolume(AudioBus bus);
// Sets the bus volume (clamped to 0..1; not a number counts as 1) and saves it under the bus's key.
void setBusVolume(AudioBus bus, float volume);
// Reads both bus volumes from the saved progress; a missing key, or one that is not a float, is full
// volume (1), and an out-of-range value is clamped with one console line.
void loadBusVolumes();
// Both buses at full volume, nothing saved (a boot before the saved progress is read, tests).
void resetBusVolumes();
// The saved-progress key of a bus.
const char* busVolumeKey(AudioBus bus);

} // namespace engine

RACEGAME_ENUM(engine::AudioBus, "Music", "Effects")
