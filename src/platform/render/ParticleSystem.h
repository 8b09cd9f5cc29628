#pragma once
// An effect that emits particles (nitro flames, wheel dust). Headless it counts live particles: emission at
// a rate per second of game time while playing, each living for the start lifetime, up to a maximum.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace engine {

class ParticleSystem : public Component {
  public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5; // seconds of emission of one cycle
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::white();
    int maxParticles = 1000;
    bool emissionEnabled = true;
    float emissionRate = 10; // particles a second
    float simulationSpeed = 1;
    // World-space particles keep the place and velocity they were born with (smoke and sparks trail behind
    // a moving car); otherwise they follow the emitter.
    bool worldSpace = false;
    float gravityModifier = 0; // times 9.81 m/s² downwards, world-space particles
    float spread = 0.3f;       // how far the start directions scatter about the emitter's forward, 0..1
    Vec3 shapeBox{};           // world-space particles start anywhere in this box about the emitter (rain)
    float stretch = 0;         // above 0: drawn as streaks along their velocity, this many seconds long

    void play();
    // Stops emitting; live particles die out, or vanish at once with `clearParticles`.
    void stop() { stop(false); }
    void stop(bool clearParticles);
    void pause();
    void clear();
    // Emits `count` particles at once, playing or not.
    void emit(int count);
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const { return isPlaying() && emissionEnabled; }
    // Playing or still showing particles.
    bool isAlive() const { return isPlaying() || count_ > 0; }
    int particleCount() const { return count_; }
    float time() const { return time_; }
    // Live particle i (0 the oldest): its age in seconds and, for world-space particles, where it is.
    float particleAge(int i) const;
    Vec3 particlePosition(int i) const;
    Vec3 particleVelocity(int i) const;

    // The enabled particle systems on active objects, in creation order: what the window draws.
    static const std::vector<ParticleSystem*>& live();

    ~ParticleSystem() override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

  private:
    void ensureCapacity();
    void spawn(float age);
    // Ages of live particles, oldest first, as a ring of `maxParticles` slots allocated once.
    std::vector<float> ages_;
    std::vector<Vec3> origins_, velocities_; // world-space particles, the same slots as the ages
    uint32_t spawned_ = 0;
    int head_ = 0;
    int count_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    float emitDebt_ = 0; // fraction of a particle owed by the emission rate
};

} // namespace engine
