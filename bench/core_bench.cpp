// Engine core figures: a frame of 2,000 objects with one small component each, and find by name.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/app/GameLoop.h"
#include "platform/core/Register.h"
#include "platform/core/World.h"

namespace {

// About the least work a component can do in a frame, one float addition, so the frame figure is
// mostly the engine's own cost of walking the objects.
struct Spinner : engine::Component {
    float angle = 0;
    void update() override { angle += 1.0f; }
};
const engine::ComponentRegistrar<Spinner> reg("BenchSpinner",
                                              [](auto& t) { t.field("angle", &Spinner::angle); });

// Starts from a reset world and runs one frame itself, so the new components' first frame falls
// outside the timing.
void populate(int n) {
    auto& w = engine::World::instance();
    engine::GameLoop::resetAll();
    for (int i = 0; i < n; ++i)
        w.createObject("Object" + std::to_string(i))->addComponent<Spinner>();
    w.frame(1.0 / 60.0);
}

void BM_FrameOf2000Objects(benchmark::State& state) {
    populate(2000);
    auto& w = engine::World::instance();
    for (auto _ : state)
        w.frame(1.0 / 60.0);
    engine::GameLoop::resetAll();
}
BENCHMARK(BM_FrameOf2000Objects);

void BM_FindByNameAmong2000(benchmark::State& state) {
    populate(2000);
    auto& w = engine::World::instance();
    int i = 0;
    // Taken in turn by i & 3. populate(2000) names Object0 to Object1999, so three lookups hit and
    // one misses.
    const std::string names[4] = {"Object7", "Object1999", "Object1000", "Missing"};
    for (auto _ : state)
        benchmark::DoNotOptimize(w.find(names[i++ & 3]));
    engine::GameLoop::resetAll();
}
BENCHMARK(BM_FindByNameAmong2000);

} // namespace
