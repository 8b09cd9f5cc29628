/*
 * Runs one endless routine, launched by start, that creates a car after each wait while Count is
 * below CountMax. Count rises with each spawn and is not lowered here when a car goes away.
 */
#include "pursuit/Spawner.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Register.h"
#include "platform/core/World.h"

namespace pursuit {

void Spawner::start() {
    startRoutine(spawn());
}

engine::Routine Spawner::spawn() {
    while (true) {
        co_await engine::wait(Time);
        // Each continue leads back to the wait, so a full or misconfigured spawner idles, and
        // raising CountMax later lets it go on.
        if (Count >= CountMax) continue;
        if (Templates.empty()) {
            engine::Log::warnOnce("Spawner.Templates",
                                  "Spawner on '" + gameObject().name() + "': no templates to spawn");
            continue;
        }
        auto& chosen =
            Templates[static_cast<size_t>(engine::Random::range(0, static_cast<int>(Templates.size())))];
        if (!chosen) {
            engine::Log::warnOnce("Spawner.empty",
                                  "Spawner on '" + gameObject().name() + "': an empty template entry");
            continue;
        }
        // The upper bound is exclusive, as in the index draw above, so a Range of 25 gives whole
        // numbers from -25 to 24.
        float x = static_cast<float>(engine::Random::range(-Range, Range));
        float z = static_cast<float>(engine::Random::range(-Range, Range));
        engine::World::instance().instantiate(*chosen, {x, 0, z}, engine::Quat::identity());
        ++Count;
    }
}

namespace {
const engine::ComponentRegistrar<Spawner> reg("Spawner", [](auto& t) {
    t.field("Templates", &Spawner::Templates);
    t.field("Range", &Spawner::Range);
    t.field("Time", &Spawner::Time);
    t.field("Count", &Spawner::Count);
    t.field("CountMax", &Spawner::CountMax);
});
} // namespace

} // namespace pursuit
