/*
 * Plays one clip at a time on a game object. Starting a clip stores an index into the bindings,
 * which are made on first use, and rewinds the clock; a negative index means nothing plays. Each
 * late update then advances the clock, applies the pose, fires events for the interval just
 * covered and ends a clip that doesn't loop once its length is reached.
 */
#include "platform/render/Animation.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/EnabledProperty.h"

namespace engine {

// The default clip takes the last slot, after clips, which is why play() and playClip() start it
// at bindings_.size() - 1.
void Animation::ensureBound() {
    if (bound_) return;
    bound_ = true;
    bindings_.resize(clips.size() + 1);
    for (size_t i = 0; i < clips.size(); ++i)
        bindings_[i].bind(clips[i], gameObject());
    bindings_.back().bind(clip, gameObject());
}

void Animation::start(int index) {
    playing_ = index;
    time_ = 0;
    fresh_ = true;
}

void Animation::play() {
    ensureBound();
    if (!clip) {
        // Without a default clip the first of clips is played; if that is missing too, whatever
        // was playing goes on.
        if (clips.empty() || !clips[0]) return;
        start(0);
        return;
    }
    start(static_cast<int>(bindings_.size()) - 1);
}

void Animation::playClip(const std::string& clipName) {
    ensureBound();
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i] && clips[i]->name == clipName) {
            start(static_cast<int>(i));
            return;
        }
    if (clip && clip->name == clipName) {
        start(static_cast<int>(bindings_.size()) - 1);
        return;
    }
    std::string who = gameObject().name();
    Log::warnOnce("animation-clip:" + who + ":" + clipName,
                  "Animation on '" + who + "': no clip '" + clipName + "'");
}

void Animation::stop() {
    playing_ = -1;
}

std::string Animation::playingClip() const {
    if (playing_ < 0) return {};
    const auto& c = bindings_[static_cast<size_t>(playing_)].clip();
    return c ? c->name : std::string();
}

void Animation::onEnable() {
    if (playAutomatically && (clip || !clips.empty()) && playing_ < 0) play();
}

void Animation::lateUpdate() {
    if (playing_ < 0) return;
    const ClipBinding& b = bindings_[static_cast<size_t>(playing_)];
    float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    float t0 = time_;
    // A negative speed counts as 0: the clip stands still instead of running backwards, so t0 <=
    // time_ holds.
    time_ += std::fmax(0.0f, dt * speed);
    bool fromStart = fresh_;
    fresh_ = false;
    b.apply(b.clipTime(time_));
    const auto& c = b.clip();
    bool done = !c || (!c->loop && time_ >= c->length);
    // An event can restart this same clip: the index then stays equal, but start() has set fresh_
    // again, which keeps the restarted clip from being stopped below.
    int was = playing_;
    b.fireEvents(t0, time_, fromStart);
    // An event may have started another clip; only the one that ran out stops.
    if (done && playing_ == was && !fresh_) playing_ = -1;
}

namespace {
const ComponentRegistrar<Animation> reg("Animation", [](auto& t) {
    describeEnabled(t);
    t.field("clips", &Animation::clips);
    t.field("clip", &Animation::clip);
    t.field("playAutomatically", &Animation::playAutomatically);
    t.field("speed", &Animation::speed);
    t.field("unscaledTime", &Animation::unscaledTime);
    t.property("isPlaying", [](Animation& a) { return a.isPlaying(); });
    t.property("playingClip", [](Animation& a) { return a.playingClip(); });
    // play is overloaded, so the cast picks the version without arguments.
    t.method("play", static_cast<void (Animation::*)()>(&Animation::play));
    t.method("playClip", &Animation::playClip);
    t.method("stop", &Animation::stop);
});
} // namespace

} // namespace engine
