/*
 * Gives a car its skid sound. start() finds the car's controller on the same object and sets a
 * silent loop playing on a child object. Then update() reduces the wheels' ground contacts to one
 * slip value each frame, smooths it and passes it through loudness() to set the source's volume
 * and pitch.
 */
#include "platform/vehicle/TyreSound.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Wheel.h"
#include "platform/render/AudioClip.h"
#include "platform/render/AudioSource.h"
#include "platform/vehicle/VehicleController.h"

namespace engine {

float TyreSound::loudness(float slip, float start, float full) {
    // Without a rising range the ramp becomes a step at start, which also avoids dividing by zero.
    // With 1.1 and 2.0, a slip of 1.55 gives 0.5.
    if (!(full > start)) return slip >= start ? 1.0f : 0.0f;
    return std::clamp((slip - start) / (full - start), 0.0f, 1.0f);
}

void TyreSound::start() {
    car_ = gameObject().getComponent<VehicleController>();
    GameObject* holder = World::instance().createObject("TyreSqueal");
    holder->transform().setParent(&transform(), false);
    auto* s = holder->addComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = squeal;
    s->loop = true;
    s->spatialBlend = 1;
    s->minDistance = 4;
    s->maxDistance = 150;
    s->volume = 0;
    s->play();
    source_ = s;
}

void TyreSound::update() {
    const VehicleController* car = car_.get();
    float worst = 0;
    if (car && car->speed() >= minSpeed) {
        for (int i = 0; i < car->wheelCount(); ++i) {
            WheelHit hit;
            const Wheel* w = car->wheel(i);
            if (!w || !w->getGroundHit(hit)) continue;
            // The floor of 0.01 keeps a curve with a zero extremum from dividing by zero; hypot
            // below drops the slips' signs.
            const float forward = hit.forwardSlip / std::max(w->forwardFriction.extremumSlip, 0.01f);
            const float sideways = hit.sidewaysSlip / std::max(w->sidewaysFriction.extremumSlip, 0.01f);
            worst = std::max(worst, std::hypot(forward, sideways));
        }
    }
    // A short tail: a squeal does not cut off in the middle of a frame's flicker of grip.
    const float dt = Time::deltaTime();
    // Rises at once but falls by a share: from 2 towards 0 at dt 0.02 it drops to 1.6. The cap of
    // 1 stops a long frame overshooting.
    slip_ = worst > slip_ ? worst : slip_ + (worst - slip_) * std::min(1.0f, 10 * dt);
    if (AudioSource* s = source_.get()) {
        const float l = loudness(slip_, slipStart, slipFull);
        s->volume = volume * l;
        s->pitch = 0.9f + 0.2f * l;
    }
}

namespace {
const ComponentRegistrar<TyreSound> reg("TyreSound", [](auto& t) {
    t.field("squeal", &TyreSound::squeal);
    t.field("slipStart", &TyreSound::slipStart);
    t.field("slipFull", &TyreSound::slipFull);
    t.field("volume", &TyreSound::volume);
    t.field("minSpeed", &TyreSound::minSpeed);
    t.property("slip", [](TyreSound& s) { return s.slip(); });
});
} // namespace

} // namespace engine
