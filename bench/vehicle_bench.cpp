// The six-car test race: one whole frame as the runner plays it (60 frames a second, a physics step in
// most of them), and one frame that always holds a physics step.
#include <benchmark/benchmark.h>

#include "platform/app/GameLoop.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace engine;

namespace {

bool startRace() {
    World& w = World::instance();
    engine::GameLoop::resetAll();
    Log::setEcho(false);
    AssetDatabase::instance().clearRoots();
    AssetDatabase::instance().addRoot(RACEGAME_TEST_DATA "/assets");
    if (!w.loadSceneNow("TestTrackRace")) return false;
    for (int i = 0; i < 300; ++i)
        w.frame(1.0 / 60.0); // off the grid and racing
    return true;
}

void BM_RaceFrame6Cars(benchmark::State& state) {
    if (!startRace()) return state.SkipWithError("the test race did not load");
    for (auto _ : state)
        World::instance().frame(1.0 / 60.0);
    engine::GameLoop::resetAll();
}
BENCHMARK(BM_RaceFrame6Cars)->Unit(benchmark::kMicrosecond);

void BM_RaceFrameWithStep6Cars(benchmark::State& state) {
    if (!startRace()) return state.SkipWithError("the test race did not load");
    for (auto _ : state)
        World::instance().frame(0.02);
    engine::GameLoop::resetAll();
}
BENCHMARK(BM_RaceFrameWithStep6Cars)->Unit(benchmark::kMicrosecond);

} // namespace
