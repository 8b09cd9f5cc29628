// Steady frames of the rainy night city (the car driven by the throttle axis, the garage still dressing it,
// the speed label every frame and the trip meter every second) allocate nothing on the heap: counted with a
// replaced operator new.
#include <gtest/gtest.h>

#include "AllocationCounter.h"

#include "GameDriver.h"
#include "city/CityRunStarter.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"

using namespace engine;
using testsupport::click;
using testsupport::frames;
using testsupport::framesUntil;

namespace {} // namespace

TEST(CityAllocation, SteadyNightDriveFramesAllocateNothing) {
    Log::setEcho(false);
    GameOptions options;
    options.prefsPath = ":memory:";
    GameLoop::configure(options);
    ASSERT_TRUE(GameLoop::boot("Menu"));
    frames(10);
    ASSERT_TRUE(click("Canvas/MainPanel/StartButton"));
    frames(1);
    ASSERT_TRUE(click("LevelSelect/NightRace"));
    for (int i = 0; i < 600 && World::instance().activeSceneName() != "City 1"; ++i)
        frames(1);
    ASSERT_EQ(World::instance().activeSceneName(), "City 1");
    frames(2);
    auto* city = World::instance().findComponent<CityRunStarter>();
    ASSERT_NE(city, nullptr);
    ASSERT_TRUE(city->CurCar);
    Input::setAxis("Vertical", 1);
    frames(240); // warm-up: the start-up routines are done and the car is rolling

    testsupport::startCounting();
    frames(600);
    testsupport::stopCounting();
    EXPECT_EQ(testsupport::counted(), 0);
    EXPECT_GT(city->Trip, 0); // the car moved and the meter ran through the counted frames
    Input::setAxis("Vertical", 0);
    engine::GameLoop::resetAll();
    GameLoop::shutdown();
}
