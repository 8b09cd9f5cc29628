#pragma once
// Plays the scenes' AudioSources through OpenAL Soft. Once a frame, after lateUpdate, the game thread
// hands each sounding source's state (clip, volume with its bus, pitch, place and speed) to an OpenAL
// voice and the listener to the main camera; OpenAL mixes in its own thread. Short clips are decoded
// whole into buffers, long ones (music) are streamed by a decoding thread of this device.
#include <memory>
#include <string>

#include "platform/core/World.h"

namespace engine {

class AudioDevice final : public EngineSystem {
  public:
    AudioDevice();
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The system's default output. False with the reason when there is none: the game then runs silent.
    bool open(std::string& error);
    // An output that plays nowhere: renderLoopback pulls the mix (tests), `rate` frames a second, stereo.
    bool openLoopback(int rate, std::string& error);
    void close();
    bool isOpen() const;
    // Mixes `frames` stereo frames of float samples into `out` (a loopback device only).
    void renderLoopback(float* out, int frames);
    // Waits until the music decoder has served every stream once more: started what was asked and topped
    // up what plays (a loopback test, which mixes faster than real time, keeps pace with it so).
    void waitForStreams();

    // Voices playing now (clips, one-shots and streams).
    int voicesInUse() const;

    // The per-frame hand-over to OpenAL (also called by the engine's frame).
    void sync();
    void endOfFrame() override { sync(); }
    void beforeSceneUnload() override;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
