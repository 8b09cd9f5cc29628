// Steady frames of the menu, with the garage re-dressing and re-painting its car every frame, allocate
// nothing on the heap: counted with a replaced operator new.
#include <gtest/gtest.h>

#include "AllocationCounter.h"

#include "garage/CarSelect.h"
#include "garage/CustomStore.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/PrefKeys.h"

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
    void TearDown() override { engine::GameLoop::resetAll(); }
};

// A car dressed in everything the garage fits: aftermarket rims, a spoiler, a bought suspension, a long
// plate, a palette paint with its saved finish.
TEST_F(GarageAllocation, SteadyMenuFramesWithADressedCarAllocateNothing) {
    auto& prefs = engine::PrefsStore::instance();
    using progress::Key;
    prefs.setString(progress::kFirstLogin, progress::kLoggedIn);
    prefs.setFloat(progress::kCoin, 5000);
    prefs.setInt(Key::car(0, progress::kLastRims), 3);
    prefs.setInt(Key::carItem(0, progress::kRimsLock, 3), 1);
    prefs.setInt(Key::car(0, progress::kLastSpoiler), 4);
    prefs.setInt(Key::carItem(0, progress::kSpoilerLock, 4), 1);
    prefs.setFloat(Key::car(0, progress::kSusF), 0.3f);
    prefs.setFloat(Key::car(0, progress::kSusR), 0.25f);
    prefs.setString(Key::car(0, progress::kPelak),
                    "\uFE91\uFE92\uFE90\u06F3\u06F4\u06F5\u06F6"); // 7 letters, 17 bytes
    prefs.setString(Key::car(0, progress::kColorKind), "FarselColor");
    prefs.setInt(Key::car(0, progress::kMats), 6);
    prefs.setFloat(Key::car(0, progress::kMetalic), 0.7f);
    prefs.setFloat(Key::car(0, progress::kGloss), 0.4f);
    ASSERT_TRUE(engine::GameLoop::boot("Menu"));
    // Warm-up: start-up, the first quarter-second re-dressings, the first store flushes.
    for (int i = 0; i < 180; ++i)
        engine::GameLoop::frame(1.0 / 60.0);
    auto* select = engine::World::instance().findComponent<CarSelect>();
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(select->CurrentCar);
    // The car on show is the dressed one: the saved rims on all four wheels, the spoiler on its mount.
    auto* store = engine::World::instance().findComponent<CustomStore>();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->CurR.size(), 4u);
    for (const auto& rim : store->CurR)
        ASSERT_TRUE(rim);
    ASSERT_TRUE(store->Cur);
    EXPECT_EQ(allocationsOver(600), 0);
}

} // namespace
