/*
 * Checks how opponent tuning is read from a table of steps by car class and level, and how a level
 * number is taken from a completion key. Both are pure functions, so each test is a table of
 * inputs and expected results.
 */
#include <gtest/gtest.h>

#include <vector>

#include "race/DifficultyTable.h"

using namespace race;

TEST(DifficultyTable, StepsOfTheClassReadBetweenByStraightLines) {
    // Out of order, two classes: each reads only its own.
    const std::vector<DifficultyStep> steps = {
        {60, "Irani", 300, 5000, 0.5f, 9},
        {1, "Irani", 150, 2000, 0.2f, 5},
        {1, "Khareji", 230, 3000, 0.3f, 6},
        {31, "Irani", 200, 3500, 0.3f, 7},
    };
    // Level 16 lies halfway between the steps at 1 and 31, as 15 / 30 = 0.5, so the top speed is
    // 150 + 0.5 × 50 = 175 and the torque 2000 + 0.5 × 1500 = 2750.
    struct Case {
        const char* carClass;
        int level;
        float topSpeed, engineTorque, steerHelper, cornerGrip;
    } cases[] = {
        {"Irani", 1, 150, 2000, 0.2f, 5},    {"Irani", 16, 175, 2750, 0.25f, 6},
        {"Irani", 31, 200, 3500, 0.3f, 7},   {"Irani", 60, 300, 5000, 0.5f, 9},
        {"Irani", 99, 300, 5000, 0.5f, 9},   // past the last step: the last
        {"Irani", -3, 150, 2000, 0.2f, 5},   // under the first: the first
        {"Khareji", 40, 230, 3000, 0.3f, 6}, // a single step holds everywhere
    };
    for (const Case& c : cases) {
        auto tune = difficultyAt(steps, c.carClass, c.level);
        ASSERT_TRUE(tune) << c.carClass << c.level;
        EXPECT_FLOAT_EQ(tune->topSpeed, c.topSpeed) << c.carClass << " level " << c.level;
        EXPECT_FLOAT_EQ(tune->engineTorque, c.engineTorque) << c.carClass << " level " << c.level;
        EXPECT_FLOAT_EQ(tune->steerHelper, c.steerHelper) << c.carClass << " level " << c.level;
        EXPECT_FLOAT_EQ(tune->cornerGrip, c.cornerGrip) << c.carClass << " level " << c.level;
    }
    // A class without steps, like an empty table, gives no tune at all instead of one filled with
    // zeros.
    EXPECT_FALSE(difficultyAt(steps, "Other", 5));
    EXPECT_FALSE(difficultyAt({}, "Irani", 5));
}

TEST(DifficultyTable, LevelNumberOfACompletionKey) {
    // 0 stands for no level, so a key for level 0 cannot be told from a malformed one. Trailing
    // characters, a minus sign or a lower-case prefix all lead to 0.
    struct Case {
        const char* key;
        int level;
    } cases[] = {{"Level7", 7},  {"LevelTime12", 12}, {"Level60", 60}, {"Level", 0},  {"Level0", 0},
                 {"Level-3", 0}, {"Level7x", 0},      {"", 0},         {"level7", 0}, {"LevelTime", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(levelNumber(c.key), c.level) << c.key;
}
