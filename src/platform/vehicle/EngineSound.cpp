/*
 * Turns wheel speed and throttle into the volume and pitch of a set of looping sources. start()
 * creates the sources, playing but silent, and update() steers them each frame: wheel rpm picks
 * the gear, gear and throttle give a target rpm, and the eased rpm and load set the mix. The order
 * of loops_ ties the two together, since update() tells an on-load loop from an off-load one by
 * its index alone.
 */
#include "platform/vehicle/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Wheel.h"
#include "platform/render/AudioClip.h"
#include "platform/render/AudioSource.h"
#include "platform/vehicle/EngineRules.h"
#include "platform/vehicle/VehicleController.h"

namespace engine {

void EngineSound::start() {
    car_ = gameObject().getComponent<VehicleController>();
    // Returning here leaves loops_ empty, so the size test in update() keeps a mismatched set from
    // being indexed.
    if (loopRpm.size() != onLoad.size() || (!offLoad.empty() && offLoad.size() != onLoad.size())) {
        Log::warning(
            "EngineSound on \"" + gameObject().name() +
            "\": onLoad, offLoad and loopRpm must list the same number of loops; the engine is silent");
        return;
    }
    std::vector<std::shared_ptr<AudioClip>> clips = onLoad;
    clips.insert(clips.end(), offLoad.begin(), offLoad.end());
    // The loops sit on a child at the car's centre, one source each.
    GameObject* holder = World::instance().createObject("EngineLoops");
    holder->transform().setParent(&transform(), false);
    for (const auto& clip : clips) {
        auto* s = holder->addComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = clip;
        s->loop = true;
        s->spatialBlend = 1;
        s->minDistance = minDistance;
        s->maxDistance = maxDistance;
        // Every loop starts at zero volume and keeps running; from then on update() changes just
        // volume and pitch, so a crossfade has no clip to start.
        s->volume = 0;
        s->play();
        loops_.emplace_back(s);
    }
    rpm_ = idleRpm;
}

// Mutes the loops without stopping them, so the next update() after enabling brings the sound back
// by setting volumes.
void EngineSound::onDisable() {
    for (auto& l : loops_)
        if (AudioSource* s = l.get()) s->volume = 0;
}

void EngineSound::update() {
    const VehicleController* car = car_.get();
    const bool running = car && car->engineRunning;
    const float dt = Time::deltaTime();
    float target = 0, throttle = 0;
    if (running) {
        // The absolute value makes reverse throttle load the engine as forward throttle does.
        throttle = std::clamp(std::fabs(car->input().throttle), 0.0f, 1.0f);
        float wheelRpm = 0;
        for (int i = 0; i < car->wheelCount(); ++i)
            if (const Wheel* w = car->wheel(i)) wheelRpm = std::max(wheelRpm, std::fabs(w->rpm()));
        const int gears = static_cast<int>(gearRatios.size());
        if (gears > 0) {
            auto inGear = [&](int g) {
                return std::fabs(wheelRpm) * gearRatios[static_cast<size_t>(g)] * finalDrive;
            };
            const int before = gear_;
            // The index is clamped here because inGear() reads gearRatios before nextGear() does
            // its own clamping. With the default ratios first gear reaches 6300 rpm at about 490
            // wheel rpm, where second gives about 4010, well above shiftDownRpm, so the box does
            // not shift straight back.
            gear_ = enginesound::nextGear(gear_, gears, inGear(std::clamp(gear_, 0, gears - 1)), shiftUpRpm,
                                          shiftDownRpm);
            if (gear_ != before)
                if (AudioSource* g = gearChange.get()) g->play();
            target = enginesound::gearedRpm(wheelRpm, gearRatios[static_cast<size_t>(gear_)], finalDrive,
                                            idleRpm, redline, throttle, launchRpm);
        } else {
            target = idleRpm;
        }
    }
    // The crank has inertia: it runs up faster than it falls, and dies away when the engine stops.
    const float rate = target > rpm_ ? 9000.0f : 6000.0f;
    // The step is limited by time, not by frame: at dt 0.02 the rpm rises by at most 180 and falls
    // by at most 120.
    rpm_ = rpm_ + std::clamp(target - rpm_, -rate * dt, rate * dt);
    // The cap at 1 keeps a frame longer than 1/8 s from overshooting the throttle.
    load_ += (throttle - load_) * std::min(1.0f, 8 * dt);

    const size_t n = onLoad.size();
    if (loops_.size() != n + (offLoad.empty() ? 0 : n)) return;
    const auto mix = enginesound::mixLoops(loopRpm, rpm_);
    const float loudness = running ? volume * (0.55f + 0.45f * load_) : 0;
    // Sine and cosine keep the summed power of the two sets constant as load moves between 0 and
    // 1.
    const float on = offLoad.empty() ? 1.0f : std::sin(load_ * 1.5707963f);
    const float off = offLoad.empty() ? 0.0f : std::cos(load_ * 1.5707963f);
    for (size_t i = 0; i < loops_.size(); ++i) {
        AudioSource* s = loops_[i].get();
        if (!s) continue;
        // Off-load loops follow the on-load ones, so with three of each, index 4 is the off-load
        // partner of loop 1 and shares its recorded rpm.
        const size_t k = i % n;
        float weight = 0;
        if (static_cast<int>(k) == mix.lower) weight += mix.lowerWeight;
        if (static_cast<int>(k) == mix.upper && mix.upper != mix.lower) weight += mix.upperWeight;
        s->volume = loudness * weight * (i < n ? on : off);
        // A loop recorded at 3000 rpm plays at pitch 1.5 when the engine turns at 4500.
        s->pitch = loopRpm[k] > 0 ? rpm_ / loopRpm[k] : 1;
    }
}

namespace {
const ComponentRegistrar<EngineSound> reg("EngineSound", [](auto& t) {
    t.field("onLoad", &EngineSound::onLoad);
    t.field("offLoad", &EngineSound::offLoad);
    t.field("loopRpm", &EngineSound::loopRpm);
    t.field("idleRpm", &EngineSound::idleRpm);
    t.field("redline", &EngineSound::redline);
    t.field("launchRpm", &EngineSound::launchRpm);
    t.field("gearRatios", &EngineSound::gearRatios);
    t.field("finalDrive", &EngineSound::finalDrive);
    t.field("shiftUpRpm", &EngineSound::shiftUpRpm);
    t.field("shiftDownRpm", &EngineSound::shiftDownRpm);
    t.field("volume", &EngineSound::volume);
    t.field("minDistance", &EngineSound::minDistance);
    t.field("maxDistance", &EngineSound::maxDistance);
    t.field("gearChange", &EngineSound::gearChange);
    t.property("rpm", [](EngineSound& e) { return e.rpm(); });
    t.property("gear", [](EngineSound& e) { return e.gear(); });
    t.property("load", [](EngineSound& e) { return e.load(); });
});
} // namespace

} // namespace engine
