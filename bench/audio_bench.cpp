// Sound figures: what the game thread spends each frame handing the sources' state to OpenAL (listener,
// voices started and given back, gain, pitch, place and Doppler speed) in a race with every car's engine,
// tyres and the music playing. OpenAL mixes on a loopback device here, outside the timing, as its own
// thread does in the game.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "WholeRace.h"
#include "platform/app/GameLoop.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/World.h"

using namespace engine;

namespace {

void BM_AudioHandOverPerRaceFrame(benchmark::State& state) {
    testsupport::bootTunedMenu();
    AudioDevice device;
    std::string error;
    if (!device.openLoopback(44100, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (!testsupport::raceToRelease()) {
        state.SkipWithError("the race did not start");
        return;
    }
    // The frame's own hand-over is taken out of the frame and timed alone.
    World::instance().removeSystem(&device);
    std::vector<float> mix(735 * 2);
    testsupport::frames(120);
    int voices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameLoop::frame(testsupport::kFrameDt);
        device.renderLoopback(mix.data(), 735);
        state.ResumeTiming();
        device.sync();
        voices = device.voicesInUse();
    }
    state.counters["voices"] = voices;
    device.close();
}
BENCHMARK(BM_AudioHandOverPerRaceFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);

} // namespace
