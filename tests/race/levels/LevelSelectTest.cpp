/*
 * Checks how level buttons turn names, tags and progress into level numbers, preference keys and
 * percentages, first as plain functions and then through a real button. The button test runs one
 * frame for the set-up reports, clicks, and reads the effects back from an in-memory preference
 * store.
 */
#include <gtest/gtest.h>

#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/loading/LoadingScreen.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "race/LevelSelectManager.h"
#include "race/LevelsLockControl.h"

using namespace engine;

TEST(LevelNames, OnlyPlainDecimalNamesAreLevelNumbers) {
    // The whole name must be digits, and leading zeros are allowed. Anything else gives −1,
    // including a number too large for an int; as "-3" is refused too, −1 cannot be mistaken for a
    // level.
    const std::pair<const char*, int> cases[] = {{"1", 1},       {"60", 60},         {"0", 0},   {"007", 7},
                                                 {"", -1},       {"12a", -1},        {"-3", -1}, {" 4", -1},
                                                 {"Level5", -1}, {"99999999999", -1}};
    for (auto [name, number] : cases)
        EXPECT_EQ(levelNumberFromName(name), number) << '"' << name << '"';
}

TEST(LevelNames, OnlyTheTimeTrailTagMakesATimeTrialButton) {
    EXPECT_STREQ(levelKeyPrefix("TimeTrail"), "LevelTime");
    EXPECT_STREQ(levelKeyPrefix("Untagged"), "Level");
    // The tag is matched exactly as spelled in the code, so this other spelling gets the ordinary
    // level key.
    EXPECT_STREQ(levelKeyPrefix("TimeTrial"), "Level");
}

TEST(LevelPercent, TruncatesTheShareOfSixty) {
    // One of 60 is 1.67 % and 59 of 60 is 98.33 %, shown as 1% and 98%; 100% needs all sixty. A
    // total of zero gives 0% instead of a division by zero.
    const std::pair<int, const char*> cases[] = {
        {0, "0%"}, {1, "1%"}, {30, "50%"}, {59, "98%"}, {60, "100%"}};
    for (auto [done, text] : cases)
        EXPECT_EQ(completionPercentText(done, 60), text) << done;
    EXPECT_EQ(completionPercentText(3, 0), "0%");
}

// A button the scene got wrong (not named by a number, no labels, no loader) is reported and still works.
TEST(LevelButton, MisnamedButtonWithoutLabelsIsReportedAndStillLoads) {
    Log::setEcho(false);
    Log::clear();
    World& w = World::instance();
    engine::GameLoop::resetAll();
    auto& prefs = PrefsStore::instance();
    prefs.open(":memory:");
    prefs.setInt("Gas", 3);
    prefs.setString("CurrentLevel", "Level9");
    GameObject* o = w.createObject("Bonus");
    auto* button = o->addComponent<Button>();
    auto* level = o->addComponent<LevelsLockControl>();
    level->GameMode = "Arcade";
    level->lvlname = "Track2";
    level->time = 45;
    w.frame(1.0 / 60.0);
    EXPECT_TRUE(Log::contains("'Bonus' is not named by its number"));
    EXPECT_TRUE(Log::contains("no label at child 3"));
    EXPECT_TRUE(button->click());
    // The click takes two units of Gas, from 3 down to 1.
    EXPECT_EQ(prefs.getInt("Gas"), 1);
    // a mode other than Race or Time keeps the previous level key
    EXPECT_EQ(prefs.getString("CurrentLevel"), "Level9");
    EXPECT_EQ(prefs.getString("GameMode"), "Arcade");
    EXPECT_FLOAT_EQ(prefs.getFloat("LevelTime"), 45.0f);
    EXPECT_TRUE(w.sceneLoadPending());
    LoadingScreen::takeRequest();
    engine::GameLoop::resetAll();
    prefs.close();
}
