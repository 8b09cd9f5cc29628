// A menu frame while the player orbits the garage car: the real menu scene with the pointer camera
// dragging, and with the touch camera swinging on the emulated phone.
#include <benchmark/benchmark.h>

#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace {

bool bootMenu(const char* platform) {
    engine::Log::setEcho(false);
    engine::GameOptions options;
    options.prefsPath = ":memory:";
    options.settings.emplace_back("platform", platform);
    engine::GameLoop::configure(options);
    if (!engine::GameLoop::boot("Menu")) return false;
    engine::Input::reset();
    for (int i = 0; i < 240; ++i)
        engine::GameLoop::frame(1.0 / 60.0); // past the level-up payout wait
    return true;
}

void BM_MenuFrameMouseOrbit(benchmark::State& state) {
    if (!bootMenu("desktop")) return state.SkipWithError("the menu did not load");
    using engine::Input;
    Input::setPointer({640, 360});
    Input::setMouseButton(0, true);
    int i = 0;
    for (auto _ : state) {
        Input::setPointer({640.0f + static_cast<float>(i % 64), 360.0f - static_cast<float>(i % 32)});
        ++i;
        engine::GameLoop::frame(1.0 / 60.0);
    }
    engine::GameLoop::resetAll();
    Input::reset();
}
BENCHMARK(BM_MenuFrameMouseOrbit)->Unit(benchmark::kMicrosecond);

void BM_MenuFrameTouchSwing(benchmark::State& state) {
    if (!bootMenu("android")) return state.SkipWithError("the menu did not load");
    using engine::Input;
    Input::setTouch(0, {600, 300}, engine::TouchPhase::Began);
    int i = 0;
    for (auto _ : state) {
        Input::setTouch(0, {600.0f + static_cast<float>(i % 200), 300}, engine::TouchPhase::Moved);
        ++i;
        engine::GameLoop::frame(1.0 / 60.0);
    }
    engine::GameLoop::resetAll();
    Input::reset();
}
BENCHMARK(BM_MenuFrameTouchSwing)->Unit(benchmark::kMicrosecond);

} // namespace
