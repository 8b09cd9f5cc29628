/*
 * Keeps the playback clock of a sound source; no samples are handled here. play(), stop() and
 * setTime() change the state and raise playSerial_, and update() advances the clip position, the
 * start delay and the remaining seconds of one-shots. One-shots run beside the main clip and have
 * their own list. Enabled sources are entered in a LiveList of raw pointers, which live() returns.
 */
#include "platform/render/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/core/LiveList.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/AudioClip.h"
#include "platform/render/AudioListener.h"
#include "platform/render/EnabledProperty.h"

namespace engine {

// Restarts from the beginning even when already playing, and ends a pause. Without a clip the
// source stays stopped. Running one-shots are not touched, whereas stop() drops them.
void AudioSource::play() {
    ++playSerial_;
    time_ = 0;
    delay_ = 0;
    paused_ = false;
    playing_ = clip != nullptr;
}

void AudioSource::playDelayed(float delay) {
    // play() must come first, because it resets delay_ to 0.
    play();
    delay_ = delay > 0 ? delay : 0;
}

void AudioSource::stop() {
    ++playSerial_;
    playing_ = false;
    paused_ = false;
    time_ = 0;
    delay_ = 0;
    oneShotCount_ = 0;
}

void AudioSource::pause() {
    if (playing_) paused_ = true;
}

void AudioSource::unPause() {
    paused_ = false;
}

// Records the shot twice: in a ring of recent shots with a serial counting from 1, and as seconds
// left in oneShots_.
void AudioSource::playOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
    if (!c || c->length <= 0) return;
    OneShot& slot = recentOneShots_[oneShotSerial_ % kOneShotSlots];
    slot.clip = c;
    slot.volumeScale = volumeScale;
    slot.serial = ++oneShotSerial_;
    // When the list is full, the oldest entry is shifted out to make room, so the new sound is
    // always accepted.
    if (oneShotCount_ == static_cast<int>(oneShots_.size())) {
        std::copy(oneShots_.begin() + 1, oneShots_.end(), oneShots_.begin());
        --oneShotCount_;
    }
    oneShots_[static_cast<size_t>(oneShotCount_++)] = c->length;
}

bool AudioSource::isPlaying() const {
    return (playing_ && !paused_) || oneShotCount_ > 0;
}

// Without a clip the position is clamped to 0. The serial rises here too, although playing_ and
// paused_ stay as they are.
void AudioSource::setTime(float seconds) {
    float len = clip ? clip->length : 0;
    time_ = std::clamp(seconds, 0.0f, len);
    ++playSerial_;
}

float AudioSource::effectiveVolume() const {
    if (mute) return 0;
    return std::clamp(volume, 0.0f, 1.0f) * AudioListener::volume() * busVolume(bus);
}

// Runs at each enabling, so a source with playOnAwake starts again from 0 after being switched off
// and on.
void AudioSource::onEnable() {
    LiveList<AudioSource>::add(this);
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    LiveList<AudioSource>::remove(this);
    // A disabled source falls silent, as does one whose object is deactivated.
    stop();
}

// The removal is repeated here and in onDestroy(), so the list lets go of the raw pointer
// whichever way the source ends.
AudioSource::~AudioSource() {
    LiveList<AudioSource>::remove(this);
}

void AudioSource::onDestroy() {
    LiveList<AudioSource>::remove(this);
}

const std::vector<AudioSource*>& AudioSource::live() {
    return LiveList<AudioSource>::items();
}

void AudioSource::update() {
    if (AudioListener::pause()) return;
    // Unscaled time keeps sounds independent of the game's time scale. Only the size of the pitch
    // counts, so -1 advances like 1.
    float dt = Time::unscaledDeltaTime() * std::fabs(pitch);
    if (oneShotCount_ > 0 && !paused_) {
        int kept = 0;
        for (int i = 0; i < oneShotCount_; ++i) {
            float left = oneShots_[static_cast<size_t>(i)] - dt;
            // Packs the unfinished shots to the front in place, keeping their order, so that the
            // oldest stays first for playOneShot().
            if (left > 0) oneShots_[static_cast<size_t>(kept++)] = left;
        }
        oneShotCount_ = kept;
    }
    if (!playing_ || paused_) return;
    if (delay_ > 0) {
        // The delay runs in real seconds, not scaled by the pitch.
        delay_ -= Time::unscaledDeltaTime();
        if (delay_ > 0) return;
        // The part of the frame left after the delay is played. With 0.1 seconds of delay left, a
        // frame of 0.25 and pitch 2, delay_ becomes -0.15 and the clip advances 0.3.
        dt = -delay_ * std::fabs(pitch);
        delay_ = 0;
    }
    float len = clip ? clip->length : 0;
    if (len <= 0) {
        playing_ = false;
        time_ = 0;
        return;
    }
    time_ += dt;
    if (time_ >= len) {
        if (loop) {
            // Keeps the overshoot so that loops stay in time: 2.5 seconds in a clip of 2 continues
            // at 0.5.
            time_ = std::fmod(time_, len);
        } else {
            playing_ = false;
            time_ = 0;
        }
    }
}

// Searches the active and the persistent scene instead of using the live list, then drops sources
// that are disabled or about to be destroyed.
void AudioSource::findAll(std::vector<AudioSource*>& out) {
    out.clear();
    World& w = World::instance();
    for (Scene* s : {&w.activeScene(), &w.persistentScene()})
        for (GameObject* root : s->roots())
            root->getComponentsInChildren(out, false);
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](AudioSource* a) { return !a->enabled() || a->destroyPending(); }),
              out.end());
}

namespace {
const ComponentRegistrar<AudioSource> reg("AudioSource", [](auto& t) {
    describeEnabled(t);
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("mute", &AudioSource::mute);
    t.field("spatialBlend", &AudioSource::spatialBlend);
    t.field("minDistance", &AudioSource::minDistance);
    t.field("maxDistance", &AudioSource::maxDistance);
    t.field("dopplerLevel", &AudioSource::dopplerLevel);
    t.field("rolloffMode", &AudioSource::rolloffMode);
    t.field("priority", &AudioSource::priority);
    t.field("bus", &AudioSource::bus);
    t.property("isPlaying", [](AudioSource& a) { return a.isPlaying(); });
    t.property(
        "time", [](AudioSource& a) { return a.time(); },
        [](AudioSource& a, const Value& v) {
            if (!v.isNumber()) return false;
            a.setTime(static_cast<float>(v.asNumber()));
            return true;
        });
    t.method("play", &AudioSource::play);
    t.method("stop", &AudioSource::stop);
    t.method("pause", &AudioSource::pause);
    t.method("unPause", &AudioSource::unPause);
});
} // namespace

} // namespace engine
