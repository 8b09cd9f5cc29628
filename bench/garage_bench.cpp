// A frame of the menu scene with the garage's car on show: the garage re-dresses it (spoiler, rims,
// suspension, plates) and the shop re-paints its body every frame.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "garage/CarSelect.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"

namespace {

bool startsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Car 0 on show with the saved spoiler on its mount and a rim fitted in each of its four wheels.
bool dressedCarOnShow() {
    engine::World& world = engine::World::instance();
    engine::GameObject* garage = world.find("Main Camera1");
    auto* select = garage ? garage->getComponent<CarSelect>() : nullptr;
    engine::GameObject* car = select ? select->CurrentCar.get() : nullptr;
    if (!car || car->name() != "Car0") return false;
    engine::GameObject* mount = world.find("SpoilerPoint");
    if (!mount || mount->transform().childCount() != 1 ||
        !startsWith(mount->transform().child(0)->gameObject().name(), "Spoiler_"))
        return false;
    for (const char* tire : {"tire_fl11", "tire_rl11", "tire_fr11", "tire_rr11"}) {
        engine::Transform* wheel = car->transform().find(tire);
        bool rim = false;
        for (int i = 0; wheel && i < wheel->childCount(); ++i) {
            const engine::GameObject& part = wheel->child(i)->gameObject();
            rim = rim || (part.activeSelf() && startsWith(part.name(), "Rim_"));
        }
        if (!rim) return false;
    }
    return true;
}

// `scene`: "Menu", or "MenuGarage" (the menu's garage and profile files without the level lists). False
// when the scene did not load or the car on show is not dressed as saved.
bool bootDressedGarage(const char* scene) {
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
    if (!engine::GameLoop::boot(scene)) return false;
    for (int i = 0; i < 180; ++i)
        engine::GameLoop::frame(1.0 / 60.0);
    return dressedCarOnShow();
}

void BM_MenuFrameWithDressedCar(benchmark::State& state) {
    if (!bootDressedGarage("Menu")) return state.SkipWithError("the menu or its dressed car is not there");
    for (auto _ : state)
        engine::GameLoop::frame(1.0 / 60.0);
    engine::GameLoop::resetAll();
}
BENCHMARK(BM_MenuFrameWithDressedCar);

void BM_GarageFrameWithDressedCar(benchmark::State& state) {
    if (!bootDressedGarage("MenuGarage"))
        return state.SkipWithError("the garage or its dressed car is not there");
    for (auto _ : state)
        engine::GameLoop::frame(1.0 / 60.0);
    if (!dressedCarOnShow()) state.SkipWithError("the dressed car left the garage while it was measured");
    engine::GameLoop::resetAll();
}
BENCHMARK(BM_GarageFrameWithDressedCar);

} // namespace
