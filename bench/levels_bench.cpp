// Level-select figures: loading the menu's level lists and advert corner (120 level buttons) and running
// their set-up frame, and one steady frame of them.
#include <benchmark/benchmark.h>

#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace {

void configureLevelsOnly() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Log::setEcho(false);
    // The menu's level and advert file with a bare wallet and the garage panel the back button shows.
    engine::GameOptions options;
    options.prefsPath = ":memory:";
    options.assetRoots.push_back(RACEGAME_TEST_DATA "/assets");
    engine::GameLoop::configure(options);
}

// There is no garage here to open the level screen from: shown directly, as its start button does.
void showLevelScreen() {
    for (engine::GameObject* root : engine::World::instance().activeScene().roots())
        if (root->name() == "LevelSelect") root->setActive(true);
}

void BM_LevelListsLoadAndSetUp(benchmark::State& state) {
    configureLevelsOnly();
    for (auto _ : state) {
        if (!engine::GameLoop::boot("LevelsOnly")) return state.SkipWithError("the level lists did not load");
        showLevelScreen();
        engine::GameLoop::frame(1.0 / 60.0);
    }
    engine::GameLoop::resetAll();
}
BENCHMARK(BM_LevelListsLoadAndSetUp)->Unit(benchmark::kMillisecond);

void BM_LevelListsSteadyFrame(benchmark::State& state) {
    configureLevelsOnly();
    if (!engine::GameLoop::boot("LevelsOnly")) return state.SkipWithError("the level lists did not load");
    showLevelScreen();
    for (int i = 0; i < 60; ++i)
        engine::GameLoop::frame(1.0 / 60.0);
    for (auto _ : state)
        engine::GameLoop::frame(1.0 / 60.0);
    engine::GameLoop::resetAll();
}
BENCHMARK(BM_LevelListsSteadyFrame)->Unit(benchmark::kMicrosecond);

} // namespace
