#pragma once
// A whole race played from code as a player would: the menu booted with a tuned car 0, race level 1 from the
// level screen, the autopilot on the player's car, the finish window's exit and the loading screen back to
// the menu. For benchmarks and the soak that play the real scenes.
#include "GameDriver.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/vehicle/AiDriver.h"
#include "race/StartGame.h"

namespace testsupport {

inline StartGame* raceStart() {
    return engine::World::instance().findComponent<StartGame>();
}

inline void bootTunedMenu() {
    engine::Log::setEcho(false);
    engine::GameOptions options;
    options.prefsPath = ":memory:";
    engine::GameLoop::configure(options);
    engine::PrefsStore& prefs = engine::PrefsStore::instance();
    prefs.setFloat("maxspeed0", 260);
    prefs.setFloat("engineTorque0", 5000);
    prefs.setFloat("steerHelper0", 0.5f);
    engine::GameLoop::boot("Menu");
    frames(10);
}

// From the menu: the level screen, then race level 1 until the car is released, with the autopilot
// driving it.
inline bool raceToRelease() {
    if (!click("Canvas/MainPanel/StartButton")) return false;
    engine::GameLoop::frame(kFrameDt); // the level buttons set themselves up
    if (!click("RaceLevels/1")) return false;
    if (!framesUntil([] { return engine::World::instance().activeSceneName() == "Track1"; }, 600))
        return false;
    if (!framesUntil([] { return raceStart() && !raceStart()->FinishTimer; }, 1200)) return false;
    engine::GameObject* car = engine::World::instance().findWithTag("Player");
    if (!car) return false;
    engine::AiDriver::engage(*car, true);
    return true;
}

// The rest of the race, the finish window's exit and the loading screen, back to the menu.
inline bool raceToMenu() {
    if (!framesUntil([] { return raceStart()->FinishTimer; }, 60 * 240)) return false;
    if (!click("FinishWindow/ExitBtn")) return false;
    if (!framesUntil([] { return engine::World::instance().activeSceneName() == "Menu"; }, 600)) return false;
    frames(10);
    return true;
}

} // namespace testsupport
