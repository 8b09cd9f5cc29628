#include "race/RaceDifficulty.h"

#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/vehicle/AiDriver.h"
#include "platform/vehicle/VehicleController.h"
#include "progress/PrefKeys.h"
#include "race/WheelColliderSelector.h"

using namespace engine;

void RaceDifficulty::start() {
    PrefsStore& prefs = PrefsStore::instance();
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
    for (Transform* t : grid->transform().children()) {
        GameObject& car = t->gameObject();
        auto* descriptor = car.getComponent<WheelColliderSelector>();
        auto* controller = car.getComponent<VehicleController>();
        if (!descriptor || !controller) continue;
        const auto tune = race::difficultyAt(Steps, descriptor->CarTypeString, level);
        if (!tune) {
            Log::warnOnce("RaceDifficulty:" + descriptor->CarTypeString,
                          "RaceDifficulty: no steps for class \"" + descriptor->CarTypeString +
                              "\"; those opponents keep their own values");
            continue;
        }
        controller->topSpeed = tune->topSpeed;
        controller->engineTorque = tune->engineTorque;
        if (auto* driver = car.getComponent<AiDriver>()) driver->cornerGrip = tune->cornerGrip;
    }
}

namespace {
const ComponentRegistrar<RaceDifficulty> reg("RaceDifficulty", [](auto& t) {
    t.field("Steps", &RaceDifficulty::Steps);
    t.field("Opponents", &RaceDifficulty::Opponents);
    t.field("level", &RaceDifficulty::level);
});
} // namespace
