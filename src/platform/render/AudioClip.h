#pragma once
// A sound by name and length ("audio:name"). Headless only its length matters: sources play it in time.
#include <memory>
#include <string>

#include "platform/core/Asset.h"

namespace engine {

class AudioClip : public Asset {
  public:
    AudioClip() { kind = "audio"; }
    float length = 0; // seconds
    int frequency = 44100;
    int channels = 1;
    std::string sourcePath; // the sound file, empty for a generated clip

    // A generated clip (a tone) of the given length in seconds.
    static std::shared_ptr<AudioClip> create(float lengthSeconds, int frequency = 44100, int channels = 1);
    static std::shared_ptr<AudioClip> find(const std::string& name);
    // "length" and the asset's own values.
    Value value(std::string_view key) const override;
};

// The length of a PCM WAVE file from its header; false when it is not one.
bool readWavLength(const std::string& path, float& seconds, int& frequency, int& channels);

} // namespace engine
