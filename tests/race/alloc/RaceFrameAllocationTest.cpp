// Steady frames of a race (the player's car on the autopilot, five opponents, skid marks, the HUD, the
// nitro and a recovery of the player's car) allocate nothing on the heap: counted with a replaced operator
// new over 3,000 frames.
#include <gtest/gtest.h>

#include "AllocationCounter.h"

#include "GameDriver.h"
#include "camera/SkidmarksJadid.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/AiDriver.h"
#include "platform/vehicle/VehicleRecovery.h"
#include "race/StartGame.h"
#include "race/TouchHold.h"

using namespace engine;
using testsupport::click;
using testsupport::frames;
using testsupport::framesUntil;

namespace {

StartGame* raceStart() {
    return World::instance().findComponent<StartGame>();
}
} // namespace

TEST(RaceAllocation, SteadyRaceFramesAllocateNothing) {
    Log::setEcho(false);
    GameOptions options;
    options.prefsPath = ":memory:";
    GameLoop::configure(options);
    ASSERT_TRUE(GameLoop::boot("Menu"));
    for (int i = 0; i < 10; ++i)
        GameLoop::frame(testsupport::kFrameDt);
    // The level screen opens from the garage's start button; its buttons set themselves up in the next frame.
    GameObject* start = World::instance().findPath("Canvas/MainPanel/StartButton");
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->getComponent<Button>()->click());
    GameLoop::frame(testsupport::kFrameDt);
    GameObject* level = World::instance().findPath("RaceLevels/1");
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->getComponent<Button>()->click());
    ASSERT_TRUE(framesUntil([] { return World::instance().activeSceneName() == "Track1"; }, 600));
    ASSERT_TRUE(framesUntil([] { return raceStart() && !raceStart()->FinishTimer; }, 1200));
    GameObject* car = World::instance().findWithTag("Player");
    ASSERT_NE(car, nullptr);
    AiDriver::engage(*car, true);
    GameObject* nitro = World::instance().findPath("DriveCanvas/Controls/NitroBtn");
    ASSERT_NE(nitro, nullptr);
    for (int i = 0; i < 240; ++i)
        GameLoop::frame(testsupport::kFrameDt); // warm-up: routines done, marks mesh sized
    nitro->getComponent<TouchHold>()->Press();

    auto* recovery = car->getComponent<VehicleRecovery>();
    ASSERT_NE(recovery, nullptr);
    auto* marks = World::instance().findComponent<SkidmarksJadid>();
    ASSERT_NE(marks, nullptr);
    const int marksBefore = marks->markIndex();

    testsupport::startCounting();
    bool recovered = false;
    for (int i = 0; i < 3000; ++i) {
        if (i == 1000) recovery->Recover(); // the screen fades, the car is put back on the road
        GameLoop::frame(testsupport::kFrameDt);
        recovered = recovered || recovery->recovering();
    }
    testsupport::stopCounting();
    EXPECT_EQ(testsupport::counted(), 0);
    EXPECT_TRUE(recovered);
    EXPECT_FALSE(recovery->recovering());
    EXPECT_NE(marks->markIndex(), marksBefore); // the cars laid skid marks meanwhile
    EXPECT_FALSE(raceStart()->FinishTimer);     // still racing
    engine::GameLoop::resetAll();
    GameLoop::shutdown();
}
