/*
 * Checks that activating one component forces quality preset 0 while the player's saved choice
 * stays. Setting changes both the level in use and the saved GameQuality; the component changes
 * only the level in use. Both stores are global, so they are reset before and after each test.
 */
#include <gtest/gtest.h>

#include "frontend/Lowest_Quality_At_Start.h"
#include "frontend/Setting.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/QualitySettings.h"

using namespace engine;

class LowestQuality : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        engine::GameLoop::resetAll();
        QualitySettings::reset();
        PrefsStore::instance().clearMemoryAndDisk();
    }
    void TearDown() override {
        engine::GameLoop::resetAll();
        QualitySettings::reset();
        PrefsStore::instance().clearMemoryAndDisk();
    }
    World& w = World::instance();
};

TEST_F(LowestQuality, EachActivationForcesPresetZeroAndLeavesTheSavedChoice) {
    auto* setting = w.createObject("Settings")->addComponent<Setting>();
    setting->High();
    ASSERT_EQ(QualitySettings::qualityLevel(), 5);

    GameObject* holder = w.createObject("Lowest");
    holder->addComponent<Lowest_Quality_At_Start>();
    // No frame has run since the component was added, so the change must happen within
    // addComponent itself.
    EXPECT_EQ(QualitySettings::qualityLevel(), 0);
    EXPECT_EQ(PrefsStore::instance().getInt("GameQuality"), 5);
    // The detail caps of the three lowest presets, set in the order 2, 1, 0.
    EXPECT_EQ(QualitySettings::preset(2).maximumLODLevel, 0);
    EXPECT_EQ(QualitySettings::preset(1).maximumLODLevel, 1);
    // The lower the preset, the higher its cap: presets 2, 1 and 0 get 0, 1 and 2.
    EXPECT_EQ(QualitySettings::preset(0).maximumLODLevel, 2);

    setting->Med();
    EXPECT_EQ(QualitySettings::qualityLevel(), 3);
    // Switching the object off and on counts as a new activation.
    holder->setActive(false);
    holder->setActive(true);
    EXPECT_EQ(QualitySettings::qualityLevel(), 0);
    EXPECT_EQ(PrefsStore::instance().getInt("GameQuality"), 3);
}
