#pragma once
// Sound through SDL's audio queue (no callback thread): every frame mixes the playing sources for the
// frame's length. Clips are heard as generated tones: engines a buzzing saw wave whose pitch follows the
// source's pitch, everything else a short tone by clip.
#include <cstdint>
#include <vector>

namespace engine {

class AudioSource;

class AudioOut {
  public:
    bool open();
    void close();
    void mix(double seconds);

  private:
    uint32_t device_ = 0;
    int rate_ = 44100;
    std::vector<float> buffer_;
    std::vector<AudioSource*> sources_;
    double phase_[64] = {};
};

} // namespace engine
