/*
 * Synthesises one mono buffer of float samples per call of mix and pushes it to SDL's queue. open
 * must succeed first, since mix does nothing without a device, and close makes mix idle again. The
 * phases in phase_ outlive each call, so a tone carries on where the previous buffer ended.
 */
#include "platform/window/AudioOut.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/AudioClip.h"
#include "platform/render/AudioListener.h"
#include "platform/render/AudioSource.h"
#include "platform/render/Camera.h"

namespace engine {

bool AudioOut::open() {
    SDL_AudioSpec want{}, have{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) return false;
    rate_ = have.freq;
    // SDL opens devices paused; nothing queued would be heard without this.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOut::close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void AudioOut::mix(double seconds) {
    if (!device_ || seconds <= 0) return;
    // Keep at most a tenth of a second queued so that sound follows the game closely.
    if (SDL_GetQueuedAudioSize(device_) > static_cast<Uint32>(rate_ / 10 * sizeof(float))) return;
    // At 44100 Hz a frame of 1/60 s yields 735 samples. The cap of 0.1 s keeps a long stall from
    // queuing a long stretch of sound.
    size_t n = static_cast<size_t>(std::min(seconds, 0.1) * rate_);
    buffer_.assign(n, 0.0f);
    AudioSource::findAll(sources_);
    Camera* cam = Camera::main();
    Vec3 ear = cam ? cam->transform().position() : Vec3{};
    size_t index = 0;
    for (AudioSource* s : sources_) {
        if (!s->isPlaying() || AudioListener::pause()) continue;
        float vol = s->effectiveVolume();
        if (s->spatialBlend > 0) {
            float d = distance(ear, s->transform().position());
            // Loudness falls as minDistance / d: with minDistance 5 and d = 20 it is 0.25, and a
            // spatialBlend of 0.5 then mixes it to 0.5 + 0.5 · 0.25 = 0.625.
            float att = d <= s->minDistance ? 1.0f : std::clamp(s->minDistance / d, 0.0f, 1.0f);
            vol *= 1.0f - s->spatialBlend + s->spatialBlend * att;
        }
        if (vol <= 0.001f) continue;
        std::string name = s->clip ? s->clip->name : std::string("tone");
        bool engineSound =
            name.find("engine") != std::string::npos || name.find("Engine") != std::string::npos;
        double base = engineSound ? 55.0 : 220.0 + static_cast<double>(std::hash<std::string>{}(name) % 440);
        // The name's hash picks a steady base of 220 to 659 Hz, and the clamp bounds an engine's
        // 55 Hz to between 5.5 and 220 Hz.
        double freq = base * std::clamp(static_cast<double>(s->pitch), 0.1, 4.0);
        double& phase = phase_[index++ % 64];
        for (size_t i = 0; i < n; ++i) {
            phase += freq / rate_;
            // Keeps the phase in 0 to 1, which the saw needs for its -1 to 1 range.
            phase -= std::floor(phase);
            float sample = engineSound ? static_cast<float>(2.0 * phase - 1.0)
                                       : static_cast<float>(std::sin(phase * 6.283185307));
            buffer_[i] += sample * vol * 0.15f;
        }
    }
    // Sources add up without a limit, so loud mixes are cut to the range of float audio.
    for (float& f : buffer_)
        f = std::clamp(f, -1.0f, 1.0f);
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

} // namespace engine
