// A race frame drawn at 1280 × 720 (Mesa's software renderer under a virtual display):
//   xvfb-run -a -s "-screen 0 1280x720x24" build/racegame-window-bench
#include <benchmark/benchmark.h>

#include <cstdio>

#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/window/Window.h"

namespace {

void BM_RaceFrameDrawn1280x720(benchmark::State& state) {
    engine::Window window;
    std::string error;
    if (!window.open(1280, 720, error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    engine::Log::setEcho(false);
    engine::GameOptions options;
    options.prefsPath = ":memory:";
    options.headless = false;
    engine::GameLoop::configure(options);
    auto& prefs = engine::PrefsStore::instance();
    prefs.setString("firstlogin", "logedin"); // no first-run set-up, which would pick quality 5
    prefs.setString("GameMode", "Race");
    // The race applies the saved quality when it starts: the argument is the preset drawn.
    prefs.setInt("GameQuality", static_cast<int>(state.range(0)));
    // The menu's garage objects are what a race builds the player's car from.
    if (!engine::GameLoop::boot("Menu")) return state.SkipWithError("the menu did not load");
    for (int i = 0; i < 3; ++i)
        engine::GameLoop::frame(1.0 / 60.0);
    if (!engine::World::instance().loadSceneNow("Track1")) return state.SkipWithError("Track1 did not load");
    for (int i = 0; i < 600; ++i)
        engine::GameLoop::frame(1.0 / 60.0);
    // A few drawn frames first: the driver compiles its shader variants on first use.
    for (int i = 0; i < 30; ++i) {
        window.pumpEvents();
        engine::GameLoop::frame(1.0 / 60.0);
        window.present();
        window.swap();
    }
    for (auto _ : state) {
        window.pumpEvents();
        engine::GameLoop::frame(1.0 / 60.0);
        window.present();
        window.swap();
    }
    engine::GameLoop::resetAll();
}
BENCHMARK(BM_RaceFrameDrawn1280x720)
    ->Arg(2)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
