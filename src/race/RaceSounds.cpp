/*
 * Plays the start signals by watching StartGame's timeLeft fall past fixed marks, and the result
 * sting when Finish is called. start() adds the audio source and finds the clock on the same
 * object; without either, update() stays silent.
 */
#include "race/RaceSounds.h"

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/render/AudioClip.h"
#include "platform/render/AudioSource.h"
#include "race/StartGame.h"

using namespace engine;

void RaceSounds::start() {
    auto* s = gameObject().addComponent<AudioSource>();
    s->playOnAwake = false;
    source_ = s;
    clock_ = gameObject().getComponent<StartGame>();
    // Marks are judged from the clock's present value onwards.
    if (StartGame* clock = clock_.get()) lastTimeLeft_ = clock->timeLeft;
}

void RaceSounds::update() {
    StartGame* clock = clock_.get();
    AudioSource* s = source_.get();
    if (!clock || !s) return;
    const float now = clock->timeLeft;
    // Each mark passed since the last frame: the lamps' 2, 1 and 0, then the release at −1.
    for (float mark : {2.0f, 1.0f, 0.0f, -1.0f})
        if (lastTimeLeft_ > mark && now <= mark) s->playOneShot(mark < 0 ? go : beep, volume);
    lastTimeLeft_ = now;
}

void RaceSounds::Finish(bool won) {
    if (AudioSource* s = source_.get()) s->playOneShot(won ? win : lose, volume);
}

namespace {
const ComponentRegistrar<RaceSounds> reg("RaceSounds", [](auto& t) {
    t.field("beep", &RaceSounds::beep);
    t.field("go", &RaceSounds::go);
    t.field("win", &RaceSounds::win);
    t.field("lose", &RaceSounds::lose);
    t.field("volume", &RaceSounds::volume);
    t.method("Finish", &RaceSounds::Finish);
});
} // namespace
