// Loading each of the game's scenes headless, from an empty world: reading its files, building its objects,
// waking its components. The menu is loaded again and again as a player coming back from races does.
#include <benchmark/benchmark.h>

#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace {

void BM_SceneLoad(benchmark::State& state, const char* scene) {
    engine::Log::setEcho(false);
    engine::GameOptions options;
    options.prefsPath = ":memory:";
    engine::GameLoop::configure(options);
    for (auto _ : state) {
        if (!engine::GameLoop::boot(scene)) return state.SkipWithError("the scene did not load");
        state.PauseTiming();
        engine::GameLoop::resetAll();
        state.ResumeTiming();
    }
}
// The menu as a player coming back from a race finds it: the track's files were the last ones read.
void BM_MenuAfterRace(benchmark::State& state) {
    engine::Log::setEcho(false);
    engine::GameOptions options;
    options.prefsPath = ":memory:";
    engine::GameLoop::configure(options);
    for (auto _ : state) {
        state.PauseTiming();
        if (!engine::GameLoop::boot("Track1")) return state.SkipWithError("the race did not load");
        engine::GameLoop::resetAll();
        state.ResumeTiming();
        if (!engine::GameLoop::boot("Menu")) return state.SkipWithError("the menu did not load");
        state.PauseTiming();
        engine::GameLoop::resetAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MenuAfterRace)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, Menu, "Menu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, Track1, "Track1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, Track2, "Track2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, Track3, "Track3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, City1, "City 1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, Pursuit, "Pursuit")->Unit(benchmark::kMillisecond);

} // namespace
