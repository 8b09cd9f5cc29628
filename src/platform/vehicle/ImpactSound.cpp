/*
 * Plays a one-shot clip when the car hits something, through a single source made in start() on a
 * child object. onCollisionEnter() reduces the collision to one strength in m/s, which both
 * chooses the clip and, through loudness(), scales the volume.
 */
#include "platform/vehicle/ImpactSound.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/AudioClip.h"
#include "platform/render/AudioSource.h"

namespace engine {

// With the defaults 0.7 and 12, a strength of 3.525 is a quarter of the way up and plays at 0.5.
float ImpactSound::loudness(float strength, float quietBelow, float fullAt) {
    // Written as a negated comparison so that NaN also counts as silent.
    if (!(strength > quietBelow)) return 0;
    // An empty or reversed range gives full volume and avoids a division by zero.
    if (!(fullAt > quietBelow)) return 1;
    // Loudness grows as the square root of the energy's share: soft knocks are still heard.
    return std::sqrt(std::clamp((strength - quietBelow) / (fullAt - quietBelow), 0.0f, 1.0f));
}

void ImpactSound::start() {
    GameObject* holder = World::instance().createObject("ImpactSound");
    holder->transform().setParent(&transform(), false);
    auto* s = holder->addComponent<AudioSource>();
    s->playOnAwake = false;
    s->spatialBlend = 1;
    s->minDistance = 5;
    s->maxDistance = 200;
    source_ = s;
}

void ImpactSound::onCollisionEnter(const Collision& collision) {
    const Rigidbody* body = gameObject().getComponent<Rigidbody>();
    const Vec3 j = collision.impulse;
    float strength = body && body->mass > 0 ? std::sqrt(j.x * j.x + j.y * j.y + j.z * j.z) / body->mass : 0;
    // Without a usable mass or impulse, the closing speed stands in for the change of speed.
    if (strength <= 0) {
        const Vec3 v = collision.relativeVelocity;
        strength = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    }
    // Stored before the loudness test, so the read-out also shows knocks too soft to play.
    lastStrength_ = strength;
    const float l = loudness(strength, quietBelow, fullAt);
    AudioSource* s = source_.get();
    if (!s || l <= 0) return;
    // When one clip is unset the other is used at every strength.
    const auto& clip = strength >= heavyFrom && heavy ? heavy : light ? light : heavy;
    s->playOneShot(clip, volume * l);
}

namespace {
const ComponentRegistrar<ImpactSound> reg("ImpactSound", [](auto& t) {
    t.field("light", &ImpactSound::light);
    t.field("heavy", &ImpactSound::heavy);
    t.field("heavyFrom", &ImpactSound::heavyFrom);
    t.field("quietBelow", &ImpactSound::quietBelow);
    t.field("fullAt", &ImpactSound::fullAt);
    t.field("volume", &ImpactSound::volume);
    t.property("lastStrength", [](ImpactSound& s) { return s.lastStrength(); });
});
} // namespace

} // namespace engine
