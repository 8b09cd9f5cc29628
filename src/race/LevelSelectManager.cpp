/*
 * Reads saved progress to open the city buttons and fill in the two completion percentages, then
 * sends the player to the city when one is pressed. The buttons are set in start and the
 * percentages a frame later. Both city buttons end in loadCity, which stores the weather and
 * requests the same scene, so day and night differ only by that saved value.
 */
#include "race/LevelSelectManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/loading/LoadingScreen.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {
// Numbers run from 1 to levels inclusive. Only the exact text "Complete" counts; any other stored
// value is taken as not won.
int countComplete(const char* prefix, int levels) {
    auto& prefs = PrefsStore::instance();
    int n = 0;
    for (int i = 1; i <= levels; ++i)
        if (prefs.getString(prefix + std::to_string(i)) == "Complete") ++n;
    return n;
}
} // namespace

// Multiplying before dividing keeps the fraction: 1 of 60 gives 100 / 60 = 1%, where 1 / 60 would
// already be 0. A total of zero gives "0%" instead of dividing by it.
std::string completionPercentText(int completed, int total) {
    return std::to_string(total > 0 ? completed * 100 / total : 0) + "%";
}

void LevelSelectManager::start() {
    // Level 10 itself is enough. Below it the button and its lock stay as the scene set them.
    if (PrefsStore::instance().getInt("lvl") >= kDayCityLevel) {
        if (DayRace) DayRace->interactable = true;
        if (DayRaceLock) DayRaceLock->setActive(false);
    }
    // The night city has no level condition.
    if (NightRace) NightRace->interactable = true;
    startRoutine(percentAfterOneFrame());
}

// Until this resumes, the two labels show the text the scene gave them.
Routine LevelSelectManager::percentAfterOneFrame() {
    co_await nextFrame();
    PercentCheck();
}

void LevelSelectManager::PercentCheck() {
    // Counted afresh: a second call must not add the same levels again.
    per = countComplete("Level", kLevelsPerList);
    per2 = countComplete("LevelTime", kLevelsPerList);
    if (CarrierPer) CarrierPer->text = completionPercentText(per, kLevelsPerList);
    if (TimePer) TimePer->text = completionPercentText(per2, kLevelsPerList);
}

void LevelSelectManager::LoadDay() {
    loadCity("Day");
}
void LevelSelectManager::LoadNight() {
    loadCity("Night");
}

void LevelSelectManager::loadCity(const char* weather) {
    // Stored before the load is requested, so that the choice is already in place when the city
    // scene starts.
    PrefsStore::instance().setString("Weather", weather);
    if (lsm) {
        lsm->LoadScene(kCityScene);
    } else {
        // A missing loader costs one warning, not the button's function: the same scene is
        // requested directly.
        Log::warnOnce("LevelSelectManager.lsm",
                      "LevelSelectManager: no loading-screen loader set; using the loading screen directly");
        LoadingScreen::request(kCityScene);
    }
}

namespace {
const ComponentRegistrar<LevelSelectManager> reg("LevelSelectManager", [](auto& t) {
    t.field("DayRace", &LevelSelectManager::DayRace);
    t.field("NightRace", &LevelSelectManager::NightRace);
    t.field("DayRaceLock", &LevelSelectManager::DayRaceLock);
    t.field("CarrierPer", &LevelSelectManager::CarrierPer);
    t.field("TimePer", &LevelSelectManager::TimePer);
    t.field("lsm", &LevelSelectManager::lsm);
    t.field("per", &LevelSelectManager::per);
    t.field("per2", &LevelSelectManager::per2);
    t.method("LoadDay", &LevelSelectManager::LoadDay);
    t.method("LoadNight", &LevelSelectManager::LoadNight);
    t.method("PercentCheck", &LevelSelectManager::PercentCheck);
});
} // namespace
