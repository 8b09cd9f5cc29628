// A frame of the menu scene with the garage's car on show: the garage re-dresses it (spoiler, rims,
// suspension, plates) and the shop re-paints its body every frame.
#include <benchmark/benchmark.h>

#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"

namespace {

// `scene`: "Menu", or "MenuGarage" (the menu's garage and profile files without the level lists).
void bootDressedGarage(const char* scene) {
    engine::Log::setEcho(false);
    engine::GameOptions options;
    options.prefsPath = ":memory:";
    options.assetRoots.push_back(RACEGAME_TEST_DATA "/assets");
    engine::GameLoop::configure(options);
    auto& prefs = engine::PrefsStore::instance();
    prefs.clearMemoryAndDisk();
    prefs.setString("firstlogin", "logedin");
    prefs.setFloat("Coin", 5000);
    prefs.setInt("0LastRims", 3);
    prefs.setInt("0RimsLock3", 1);
    prefs.setInt("0LastSpoiler", 4);
    prefs.setInt("0SpoilerLock4", 1);
    prefs.setFloat("0SusF", 0.3f);
    prefs.setFloat("0SusR", 0.25f);
    prefs.setString("0Pelak", "192\u0628"
                              "38");
    prefs.setString("0ColorKind", "FarselColor");
    prefs.setInt("0Mats", 6);
    prefs.setFloat("0_Metalic", 0.7f);
    prefs.setFloat("0_Gloss", 0.4f);
    engine::GameLoop::boot(scene);
    for (int i = 0; i < 180; ++i)
        engine::GameLoop::frame(1.0 / 60.0);
}

void BM_MenuFrameWithDressedCar(benchmark::State& state) {
    bootDressedGarage("Menu");
    for (auto _ : state)
        engine::GameLoop::frame(1.0 / 60.0);
    engine::World::instance().reset();
}
BENCHMARK(BM_MenuFrameWithDressedCar);

void BM_GarageFrameWithDressedCar(benchmark::State& state) {
    bootDressedGarage("MenuGarage");
    for (auto _ : state)
        engine::GameLoop::frame(1.0 / 60.0);
    engine::World::instance().reset();
}
BENCHMARK(BM_GarageFrameWithDressedCar);

} // namespace
