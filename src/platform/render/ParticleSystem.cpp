/*
 * Simulates particles as ages in a fixed ring, oldest at the head. Each update ages them, retires
 * the expired ones from the head, and then, while playing, emits new ones at the tail according to
 * the rate. World-space particles also store a birth place and velocity in the same slots, from
 * which position and velocity are worked out on request, so the age is all that changes per frame.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/LiveList.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/render/EnabledProperty.h"

namespace engine {

void ParticleSystem::ensureCapacity() {
    // A negative maximum counts as 0, which leaves the ring empty and makes spawn() do nothing.
    size_t cap = static_cast<size_t>(std::max(0, maxParticles));
    if (ages_.size() == cap) return;
    // The ring is rebuilt only when the maximum changes; live particles beyond the new maximum are dropped.
    std::vector<float> kept;
    kept.reserve(cap);
    // Unrolls the ring so that the oldest particle lands in slot 0: with 4 slots, head 3 and 3
    // particles, slots 3, 0, 1 become 0, 1, 2. An empty ring has no particles, so the remainder by
    // its size is never taken.
    for (int i = 0; i < count_ && kept.size() < cap; ++i)
        kept.push_back(ages_[static_cast<size_t>((head_ + i) % static_cast<int>(ages_.size()))]);
    ages_.assign(cap, 0);
    std::copy(kept.begin(), kept.end(), ages_.begin());
    // Places and velocities start over with the new ring; the few kept particles restart at the emitter.
    origins_.assign(worldSpace ? cap : 0, Vec3{});
    velocities_.assign(worldSpace ? cap : 0, Vec3{});
    head_ = 0;
    count_ = static_cast<int>(kept.size());
}

void ParticleSystem::awake() {
    ensureCapacity();
}

const std::vector<ParticleSystem*>& ParticleSystem::live() {
    return LiveList<ParticleSystem>::items();
}
ParticleSystem::~ParticleSystem() {
    LiveList<ParticleSystem>::remove(this);
}
void ParticleSystem::onDisable() {
    LiveList<ParticleSystem>::remove(this);
}

void ParticleSystem::onEnable() {
    LiveList<ParticleSystem>::add(this);
    // A system disabled while playing carries on from its old time here, as play() resets the
    // clock only from a stopped state.
    if (playOnAwake) play();
}

void ParticleSystem::play() {
    // Calling this on a paused system only resumes it, keeping the time and the owed fraction.
    if (!playing_) {
        time_ = 0;
        emitDebt_ = 0;
    }
    playing_ = true;
    paused_ = false;
}

void ParticleSystem::stop(bool clearParticles) {
    playing_ = false;
    paused_ = false;
    time_ = 0;
    emitDebt_ = 0;
    if (clearParticles) clear();
}

void ParticleSystem::pause() {
    if (playing_) paused_ = true;
}

void ParticleSystem::clear() {
    head_ = 0;
    count_ = 0;
}

void ParticleSystem::spawn(float age) {
    ensureCapacity();
    if (ages_.empty()) return;
    int cap = static_cast<int>(ages_.size());
    if (count_ == cap) return; // full: no new particle until one dies
    // The first free slot after the youngest particle, wrapping round: head 998 with 5 particles
    // in 1000 slots gives slot 3.
    const size_t slot = static_cast<size_t>((head_ + count_) % cap);
    ages_[slot] = age;
    ++count_;
    if (worldSpace && origins_.size() == ages_.size()) {
        // The scatter comes from the particle's own number, not the game's random stream, so that effects
        // never change what the game draws next.
        uint32_t h = ++spawned_ * 2654435761u;
        h ^= h >> 15;
        // The low 16 bits of the hash give the angle about the forward axis, the high 16 bits the
        // distance from it.
        const float a = static_cast<float>(h & 0xffff) / 65535.0f * 2 * kPi;
        const float r = static_cast<float>((h >> 16) & 0xffff) / 65535.0f * spread;
        const Transform& t = transform();
        const Vec3 dir = (t.forward() + (t.right() * std::cos(a) + t.up() * std::sin(a)) * r).normalized();
        uint32_t k = h * 2246822519u;
        auto unit = [&k]() {
            k ^= k >> 13;
            k *= 3266489917u;
            k ^= k >> 16;
            return static_cast<float>(k & 0xffff) / 65535.0f - 0.5f;
        };
        // unit() lies between -0.5 and 0.5, so shapeBox is the full size: an x of 4 scatters from
        // -2 to 2. Braces evaluate left to right, which fixes which draw goes to which axis.
        const Vec3 box{shapeBox.x * unit(), shapeBox.y * unit(), shapeBox.z * unit()};
        origins_[slot] = t.position() + box;
        velocities_[slot] = dir * startSpeed;
    }
}

Vec3 ParticleSystem::particleVelocity(int i) const {
    if (i < 0 || i >= count_ || velocities_.empty()) return transform().forward() * startSpeed;
    const size_t slot = static_cast<size_t>((head_ + i) % static_cast<int>(velocities_.size()));
    return velocities_[slot] + Vec3{0, -9.81f * gravityModifier * ages_[slot], 0};
}

float ParticleSystem::particleAge(int i) const {
    if (i < 0 || i >= count_ || ages_.empty()) return 0;
    return ages_[static_cast<size_t>((head_ + i) % static_cast<int>(ages_.size()))];
}

Vec3 ParticleSystem::particlePosition(int i) const {
    if (i < 0 || i >= count_ || origins_.empty()) return transform().position();
    const size_t slot = static_cast<size_t>((head_ + i) % static_cast<int>(origins_.size()));
    const float age = ages_[slot];
    // Motion under constant acceleration; 4.905 is half of 9.81. At age 2 with a gravityModifier
    // of 1 the drop is 19.62.
    return origins_[slot] + velocities_[slot] * age + Vec3{0, -4.905f * gravityModifier * age * age, 0};
}

void ParticleSystem::emit(int n) {
    for (int i = 0; i < n; ++i)
        spawn(0);
}

void ParticleSystem::update() {
    if (paused_) return;
    float dt = Time::deltaTime() * simulationSpeed;
    if (dt <= 0) return;
    ensureCapacity();
    // Age and retire, oldest first.
    int cap = static_cast<int>(ages_.size());
    for (int i = 0; i < count_; ++i)
        ages_[static_cast<size_t>((head_ + i) % cap)] += dt;
    // All ages grow by the same step and new particles join at the tail with age 0, so none behind
    // the first survivor can be older, and the loop may stop there.
    while (count_ > 0 && ages_[static_cast<size_t>(head_)] >= startLifetime) {
        head_ = (head_ + 1) % cap;
        --count_;
    }
    // Tested only after ageing, so that particles still die out once the system has stopped.
    if (!playing_) return;
    float emitSpan = dt;
    time_ += dt;
    if (!looping && time_ >= duration) {
        // Only the part of the step before the end emits: with duration 5, time 4.9 and a step of
        // 0.25, time reaches 5.15 and 0.1 seconds are left.
        emitSpan = std::max(0.0f, dt - (time_ - duration));
        playing_ = false;
    } else if (looping && duration > 0 && time_ >= duration) {
        time_ = std::fmod(time_, duration);
    }
    if (emissionEnabled && emissionRate > 0) {
        // The fraction carries over to the next frame: 10 a second over 0.25 seconds owes 2.5, so
        // 2 are emitted and 0.5 stays. Particles refused by a full ring are not owed again.
        emitDebt_ += emissionRate * emitSpan;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        for (int i = 0; i < n; ++i)
            spawn(0);
    }
}

namespace {
const ComponentRegistrar<ParticleSystem> reg("ParticleSystem", [](auto& t) {
    describeEnabled(t);
    t.field("playOnAwake", &ParticleSystem::playOnAwake);
    t.field("looping", &ParticleSystem::looping);
    t.field("duration", &ParticleSystem::duration);
    t.field("startLifetime", &ParticleSystem::startLifetime);
    t.field("startSpeed", &ParticleSystem::startSpeed);
    t.field("startSize", &ParticleSystem::startSize);
    t.field("startColor", &ParticleSystem::startColor);
    t.field("maxParticles", &ParticleSystem::maxParticles);
    t.field("emissionEnabled", &ParticleSystem::emissionEnabled);
    t.field("emissionRate", &ParticleSystem::emissionRate);
    t.field("simulationSpeed", &ParticleSystem::simulationSpeed);
    t.field("worldSpace", &ParticleSystem::worldSpace);
    t.field("gravityModifier", &ParticleSystem::gravityModifier);
    t.field("spread", &ParticleSystem::spread);
    t.field("shapeBox", &ParticleSystem::shapeBox);
    t.field("stretch", &ParticleSystem::stretch);
    t.property("isPlaying", [](ParticleSystem& p) { return p.isPlaying(); });
    t.property("isEmitting", [](ParticleSystem& p) { return p.isEmitting(); });
    t.property("particleCount", [](ParticleSystem& p) { return p.particleCount(); });
    t.method("play", &ParticleSystem::play);
    // The cast picks the overload without arguments.
    t.method("stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::stop));
    t.method("pause", &ParticleSystem::pause);
    t.method("clear", &ParticleSystem::clear);
    t.method("emit", &ParticleSystem::emit);
});
} // namespace

} // namespace engine
