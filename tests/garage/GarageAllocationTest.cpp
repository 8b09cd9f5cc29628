// Steady frames of the menu, with the garage re-dressing and re-painting its car every frame, allocate
// nothing on the heap: counted with a replaced operator new.
#include <gtest/gtest.h>

#include "AllocationCounter.h"

#include "garage/CarSelect.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"

namespace {

long allocationsOver(int frames) {
    testsupport::startCounting();
    for (int i = 0; i < frames; ++i)
        engine::GameLoop::frame(1.0 / 60.0);
    testsupport::stopCounting();
    return testsupport::counted();
}

class GarageAllocation : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::GameOptions options;
        options.prefsPath = ":memory:";
        engine::GameLoop::configure(options);
        engine::PrefsStore::instance().clearMemoryAndDisk();
    }
    void TearDown() override { engine::World::instance().reset(); }
};

// A car dressed in everything the garage fits: aftermarket rims, a spoiler, a bought suspension, a long
// plate, a palette paint with its saved finish.
TEST_F(GarageAllocation, SteadyMenuFramesWithADressedCarAllocateNothing) {
    auto& prefs = engine::PrefsStore::instance();
    prefs.setString("firstlogin", "logedin");
    prefs.setFloat("Coin", 5000);
    prefs.setInt("0LastRims", 3);
    prefs.setInt("0RimsLock3", 1);
    prefs.setInt("0LastSpoiler", 4);
    prefs.setInt("0SpoilerLock4", 1);
    prefs.setFloat("0SusF", 0.3f);
    prefs.setFloat("0SusR", 0.25f);
    prefs.setString("0Pelak", "\uFE91\uFE92\uFE90\u06F3\u06F4\u06F5\u06F6"); // 7 letters, 17 bytes
    prefs.setString("0ColorKind", "FarselColor");
    prefs.setInt("0Mats", 6);
    prefs.setFloat("0_Metalic", 0.7f);
    prefs.setFloat("0_Gloss", 0.4f);
    ASSERT_TRUE(engine::GameLoop::boot("Menu"));
    // Warm-up: start-up, the first quarter-second re-dressings, the first store flushes.
    for (int i = 0; i < 180; ++i)
        engine::GameLoop::frame(1.0 / 60.0);
    auto* select = engine::World::instance().findComponent<CarSelect>();
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(select->CurrentCar);
    EXPECT_EQ(allocationsOver(600), 0);
}

} // namespace
