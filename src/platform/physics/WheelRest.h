#pragma once
// A car that has come to rest sleeps (engine-internal; PhysicsWorld calls it around each step). A step of a
// car body on wheels is a fixed function of the car's state (placement, velocities, the wheels' spin,
// compression and ground hit), its settings (the wheels' and the body's fields, the wheels' placement on
// the body) and what lies around it. When a step hands the state back bit for bit as it found it, every
// further step with the same settings and the same surroundings would too: the car sleeps and skips its
// steps, with exactly the result they would have had. It wakes at the first step where anything of that
// differs: a setting or input changed, a force, an impulse or a placement set by code, its shape or mass
// rebuilt, the static world changed, a contact, or another body (with its wheel rays) coming near.
//
// A body marked Rigidbody::settleToSleep (a car on show) also sleeps once it has stood still within a
// hair for a few steps: it then stays where it settled, where its steps would have kept it creeping by
// rounding, a few micrometres an hour. Only that rule is not exact; bodies are unmarked by default.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Math.h"

class btDispatcher;

namespace engine {

class Collider;
class Wheel;
struct PhysicsBodyRecord;

// What a body looked like when its last step began (a candidate for sleep) or when it fell asleep.
struct BodyRest {
    static constexpr int kState = 18;  // placement (basis, origin) and velocities in Bullet
    static constexpr int kInputs = 18; // mass properties, damping, gravity, step length and sub-steps
    static constexpr int kHeld = 18;   // Bullet's interpolated placement and velocities after the step
    bool candidate = false;            // the state and inputs below were taken before this step
    bool asleep = false;
    int settled = 0; // steps running that changed a body that may settle to sleep by no more than a hair
    std::array<float, kState> state{};
    std::array<float, kInputs> inputs{};
    std::array<float, kHeld> held{};
    const void* body = nullptr;  // the Bullet body and shape they belong to
    const void* shape = nullptr; // (a rebuilt body or shape wakes it)
    size_t wheels = 0;
    uint64_t staticGeneration = 0;
    Vec3 boxMin, boxMax; // what the sleeping car and its wheel rays take up, with a margin (world)
};

// The same for one wheel of the body.
struct WheelRestState {
    static constexpr int kInputs = 37; // fields, the wheel's placement and scale, the ground's grip
    static constexpr int kState = 20;  // spin, compression, load share, ground hit
    const void* body = nullptr;        // the record it was taken for, and the wheel's place in it
    size_t index = 0;
    const Collider* ground = nullptr;
    std::array<float, kInputs> inputs{};
    std::array<float, kState> state{};
};

class WheelRest {
  public:
    // Before the step of a car body: true when it is asleep and stays so through this step (the caller
    // skips its wheels and holds it where it is). Otherwise the body wakes, its state and inputs are taken
    // and it is stepped as usual.
    static bool staysAsleep(PhysicsBodyRecord& b, const std::vector<std::unique_ptr<PhysicsBodyRecord>>& all,
                            uint64_t staticGeneration, float dt, const Vec3& gravity, int substeps);
    // After Bullet's step: puts a sleeping body back exactly as it was (the step saw it standing still).
    static void hold(PhysicsBodyRecord& b);
    // After the whole step: a candidate whose step changed nothing falls asleep, unless it touches
    // something (a contact of this step in `contacts`) or another of `all` is near.
    static void settle(PhysicsBodyRecord& b, const std::vector<std::unique_ptr<PhysicsBodyRecord>>& all,
                       btDispatcher& contacts);
    static bool asleep(const PhysicsBodyRecord& b);

  private:
    static void wheelState(const Wheel& w, std::array<float, WheelRestState::kState>& out);
};

} // namespace engine
