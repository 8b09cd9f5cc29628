// Steady frames of the level lists, the advert corner and the loading screen allocate nothing on the heap:
// counted with a replaced operator new (this program only).
#include <gtest/gtest.h>

#include "AllocationCounter.h"

#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/loading/LoadingScreen.h"

namespace {

long allocationsOver(int frames) {
    testsupport::startCounting();
    for (int i = 0; i < frames; ++i)
        engine::GameLoop::frame(1.0 / 60.0);
    testsupport::stopCounting();
    return testsupport::counted();
}

TEST(MenuAllocation, SteadyFramesOfTheLevelListsAndAdvertsAllocateNothing) {
    engine::Log::setEcho(false);
    // LevelsOnly: the menu's own level and advert file with a bare wallet and the garage panel that the level
    // screen's back button shows, without the other subsystems' parts of the menu.
    engine::GameOptions options;
    options.prefsPath = ":memory:";
    options.assetRoots.push_back(RACEGAME_TEST_DATA "/assets");
    engine::GameLoop::configure(options);
    ASSERT_TRUE(engine::GameLoop::boot("LevelsOnly"));
    // There is no garage here to open the level screen from: shown directly.
    for (engine::GameObject* root : engine::World::instance().activeScene().roots())
        if (root->name() == "LevelSelect") root->setActive(true);
    ASSERT_NE(engine::World::instance().findPath("RaceLevels/1"), nullptr);
    for (int i = 0; i < 60; ++i)
        engine::GameLoop::frame(1.0 / 60.0); // starts, percentages, the first advert answers
    // 20 s: well inside the 30 s before the first interstitial request
    EXPECT_EQ(allocationsOver(1200), 0);

    engine::LoadingScreen::request("LevelsOnly");
    engine::GameLoop::frame(1.0 / 60.0);
    ASSERT_EQ(engine::World::instance().activeSceneName(), "Loading");
    engine::GameLoop::frame(1.0 / 60.0);
    EXPECT_EQ(allocationsOver(60), 0); // the bar filling, before the load at the end
    engine::GameLoop::resetAll();
}

} // namespace
