/*
 * Sets the opponents' strength once, on the first update, from the saved game mode and level. It
 * walks the direct children of the grid object, asks the step table for values by class and level,
 * and overwrites those of each car's controller and driver. Cars for which the table has no class
 * keep what they had.
 */
#include "race/RaceDifficulty.h"

#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/vehicle/AiDriver.h"
#include "platform/vehicle/VehicleController.h"
#include "progress/PrefKeys.h"
#include "race/AICarsSetting.h"
#include "race/WheelColliderSelector.h"

using namespace engine;

void RaceDifficulty::update() {
    if (applied_) return;
    // Set before the work, so there is a single attempt: a different mode or a missing grid is not
    // tried again on later frames.
    applied_ = true;
    apply();
}

void RaceDifficulty::apply() {
    PrefsStore& prefs = PrefsStore::instance();
    // This test is what keeps time trials out, since levelNumber would accept their "LevelTime"
    // keys too.
    if (prefs.getString(progress::kGameMode) != "Race") return;
    const std::string key = prefs.getString(progress::kCurrentLevel);
    level = race::levelNumber(key);
    if (level == 0) {
        Log::warning("RaceDifficulty: no level number in \"CurrentLevel\" (\"" + key +
                     "\"); the opponents race as at level 1");
        level = 1;
    }
    GameObject* grid = Opponents.get();
    if (!grid) return;
    // When known, the race's class applies to all opponents, whatever their own descriptors say;
    // when empty, each car is looked up by its own class.
    const std::string playerClass = Race ? Race->GameCarsType : std::string();
    for (Transform* t : grid->transform().children()) {
        GameObject& car = t->gameObject();
        auto* descriptor = car.getComponent<WheelColliderSelector>();
        auto* controller = car.getComponent<VehicleController>();
        // Children lacking either component are passed over, so the grid may hold other objects
        // too.
        if (!descriptor || !controller) continue;
        const std::string& carClass = playerClass.empty() ? descriptor->CarTypeString : playerClass;
        const auto tune = race::difficultyAt(Steps, carClass, level);
        if (!tune) {
            Log::warnOnce("RaceDifficulty:" + carClass, "RaceDifficulty: no steps for class \"" + carClass +
                                                            "\"; its opponents keep their own values");
            continue;
        }
        controller->topSpeed = tune->topSpeed;
        controller->engineTorque = tune->engineTorque;
        controller->steerHelper = tune->steerHelper;
        // Corner grip belongs to the computer driver, not the controller, and a car without one
        // still receives the other three values.
        if (auto* driver = car.getComponent<AiDriver>()) driver->cornerGrip = tune->cornerGrip;
    }
}

namespace {
const ComponentRegistrar<RaceDifficulty> reg("RaceDifficulty", [](auto& t) {
    t.field("Steps", &RaceDifficulty::Steps);
    t.field("Opponents", &RaceDifficulty::Opponents);
    t.field("Race", &RaceDifficulty::Race);
    t.field("level", &RaceDifficulty::level);
});
} // namespace
