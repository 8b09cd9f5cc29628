/*
 * Builds a stock of cars up front and then releases them one at a time on a timer. The start step
 * fills the pool before the routine begins, so the first spawn already finds its cars waiting.
 * Each pass of the routine draws a template and a spot, then asks the pool for a car of that
 * template and instantiates one only if none is left. Count ties the two together: it sizes the
 * pool and later stops the spawning.
 */
#include "pursuit/Spawner.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Register.h"
#include "platform/core/World.h"

namespace pursuit {

void Spawner::start() {
    fillPool();
    startRoutine(spawn());
}

void Spawner::fillPool() {
    pool_.clear();
    // Any single template may be drawn for every remaining spawn, so each gets the full number:
    // with CountMax 5, Count 0 and three templates, 15 cars are made.
    const int each = CountMax - Count;
    if (each <= 0) return;
    pool_.reserve(Templates.size());
    for (const auto& from : Templates) {
        if (!from) continue;
        Waiting& w = pool_.emplace_back();
        w.from = from.get();
        w.cars.reserve(static_cast<size_t>(each));
        for (int i = 0; i < each; ++i) {
            engine::GameObject* car =
                engine::World::instance().instantiate(*from, {0, 0, 0}, engine::Quat::identity());
            if (!car) break;
            w.cars.emplace_back(car);
        }
    }
    // Switched off only once all are made: every list that holds live cars (physics, particles, sounds)
    // has had room for all of them at once, so switching them on again later takes no new room.
    for (Waiting& w : pool_)
        for (auto& car : w.cars)
            if (car) car->setActive(false);
}

engine::GameObject* Spawner::takeFromPool(const engine::PrefabAsset* from) {
    for (Waiting& w : pool_) {
        // A template listed twice has two entries, so the search goes on past an emptied one.
        if (w.from != from) continue;
        while (!w.cars.empty()) {
            engine::GameObject* car = w.cars.back().get();
            w.cars.pop_back();
            if (car) return car;
        }
    }
    return nullptr;
}

engine::Routine Spawner::spawn() {
    while (true) {
        // Waiting comes first so that every `continue` below also passes through it; otherwise the
        // loop would spin without yielding.
        co_await engine::wait(Time);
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
        float x = static_cast<float>(engine::Random::range(-Range, Range));
        float z = static_cast<float>(engine::Random::range(-Range, Range));
        if (engine::GameObject* car = takeFromPool(chosen.get())) {
            car->transform().setPositionAndRotation({x, 0, z}, engine::Quat::identity());
            car->setActive(true);
        } else {
            engine::World::instance().instantiate(*chosen, {x, 0, z}, engine::Quat::identity());
        }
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
