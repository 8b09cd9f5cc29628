// Race figures: one race frame (the player's car on the autopilot, five opponents, skid marks, the HUD,
// the nitro), one skid-mark section added to the ring, and whole races from the menu back to the menu.
#include <benchmark/benchmark.h>

#include "GameDriver.h"
#include "WholeRace.h"
#include "camera/SkidMarkRing.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/AiDriver.h"
#include "race/StartGame.h"
#include "race/TouchHold.h"

using namespace engine;
using testsupport::bootTunedMenu;
using testsupport::click;
using testsupport::frames;
using testsupport::framesUntil;
using testsupport::raceToMenu;
using testsupport::raceToRelease;

namespace {

void BM_RaceFrame(benchmark::State& state) {
    bootTunedMenu();
    if (!raceToRelease()) {
        state.SkipWithError("the race did not start");
        return;
    }
    World::instance().findPath("DriveCanvas/Controls/NitroBtn")->getComponent<TouchHold>()->Press();
    for (int i = 0; i < 120; ++i)
        GameLoop::frame(testsupport::kFrameDt);
    int frames = 0;
    for (auto _ : state) {
        GameLoop::frame(testsupport::kFrameDt);
        // A lap takes about a minute: start again before the finish so every frame is a racing one.
        if (++frames == 60 * 40) {
            state.PauseTiming();
            engine::GameLoop::resetAll();
            bootTunedMenu();
            raceToRelease();
            frames = 0;
            state.ResumeTiming();
        }
    }
    engine::GameLoop::resetAll();
    GameLoop::shutdown();
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

void BM_AddSkidMark(benchmark::State& state) {
    skid::SkidMarkRing ring;
    int last = -1;
    float z = 0;
    for (auto _ : state) {
        // Sections 0.3 apart along a gentle curve: every call adds and joins one.
        z += 0.3f;
        last = ring.addSkidMark(Vec3{std::sin(z * 0.01f) * 20.0f, 0, z}, Vec3::up(), 0.8f, last);
        benchmark::DoNotOptimize(last);
    }
}
BENCHMARK(BM_AddSkidMark);

// Whole races, each from the level button to the menu again (the intro, count-down, one lap, the finish and
// the loading screen), the given number in a row.
void BM_WholeRacesFromMenu(benchmark::State& state) {
    for (auto _ : state) {
        bootTunedMenu();
        for (int r = 0; r < state.range(0); ++r)
            if (!raceToRelease() || !raceToMenu()) {
                state.SkipWithError("the race did not finish");
                break;
            }
        engine::GameLoop::resetAll();
    }
    GameLoop::shutdown();
}
BENCHMARK(BM_WholeRacesFromMenu)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
