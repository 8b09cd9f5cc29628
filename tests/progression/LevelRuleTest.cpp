/*
 * Checks the integer arithmetic behind levels: how the threshold grows, how one check turns
 * gathered points into a level and a remainder, and how progress is written. The functions are
 * called with plain values, so no scene is needed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "progression/XPLevelSystem.h"

using progression::applyLevelRule;
using progression::nextThreshold;

TEST(LevelRule, ThresholdsGrowByHalfTruncated) {
    // Each threshold comes from the truncated one before it: 10125 gives 15187.5, cut to 15187,
    // which then gives 22780.
    const std::vector<int> expected = {2000,  3000,  4500,   6750,   10125,  15187,  22780, 34170,
                                       51255, 76882, 115323, 172984, 259476, 389214, 583821};
    int needed = progression::kFirstThreshold;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(needed, expected[i]) << "level " << i;
        needed = nextThreshold(needed);
    }
}

TEST(LevelRule, HugeThresholdsSaturateInsteadOfWrapping) {
    // Half as much again would be 3000000000, above the largest 32-bit int. The next case fits at
    // 1500000000, but tripling before halving would overflow an int on the way.
    EXPECT_EQ(nextThreshold(2000000000), INT32_MAX);
    EXPECT_GT(nextThreshold(1000000000), 1000000000);
}

TEST(LevelRule, OneLevelPerCheck) {
    struct Case {
        int lvl, gathered, needed;
        progression::LevelState want;
    };
    // The old threshold is subtracted and the rest carried over: 5000 - 2000 leaves 3000, which
    // already meets the new threshold but waits for the next check.
    const Case cases[] = {
        {0, 0, 2000, {0, 0, 2000, false}},      {0, 1999, 2000, {0, 1999, 2000, false}},
        {0, 2000, 2000, {1, 0, 3000, true}},    // exactly the threshold counts
        {0, 5000, 2000, {1, 3000, 3000, true}}, // several levels' worth still give one
        {1, 3000, 3000, {2, 0, 4500, true}},    {4, 10125, 10125, {5, 0, 15187, true}},
    };
    for (const Case& c : cases) {
        auto got = applyLevelRule(c.lvl, c.gathered, c.needed);
        EXPECT_EQ(got.lvl, c.want.lvl) << c.gathered << "/" << c.needed;
        EXPECT_EQ(got.gathered, c.want.gathered) << c.gathered << "/" << c.needed;
        EXPECT_EQ(got.needed, c.want.needed) << c.gathered << "/" << c.needed;
        EXPECT_EQ(got.leveledUp, c.want.leveledUp) << c.gathered << "/" << c.needed;
    }
}

TEST(LevelRule, ProgressTextHasNoPadding) {
    EXPECT_EQ(progression::progressText(800, 2000), "800/2000");
    EXPECT_EQ(progression::progressText(0, 15187), "0/15187");
}
