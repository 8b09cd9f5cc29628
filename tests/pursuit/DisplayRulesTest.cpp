/*
 * Checks the display rules as plain functions of numbers and flags, with no world or car behind
 * them. Most cases sit on or beside a threshold, where a changed comparison shows at once. Only
 * the light sequence carries state, in a counter that the test feeds back into each call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pursuit/DisplayRules.h"

using namespace pursuit::display;

TEST(Position, RankAndTotals) {
    std::vector<float> two = {40, 10};
    EXPECT_EQ(rankPlayer(two, 40), 2);
    // One car is nearer (5), so both cars at 10 take place 2.
    std::vector<float> tie = {10, 10, 5};
    EXPECT_EQ(rankPlayer(tie, 10), 2) << "equal distances rank the player at the better place";
    // A distance that is not in the list has no place and ranks 0.
    std::vector<float> none = {1, 2};
    EXPECT_EQ(rankPlayer(none, 3), 0);
    EXPECT_EQ(totalPlayers(true, true, false, false), 2);
    EXPECT_EQ(totalPlayers(true, false, true, true), 1) << "AI2 and AI3 count only after AI1";
    EXPECT_EQ(totalPlayers(false, true, true, true), 4);
    EXPECT_EQ(totalPlayers(false, false, false, false), 0);
}

// The needle turns 0.05° per rpm from −175: 9000 rpm would give 275 and stops at 90, −200 would
// give −185 and stops at −180.
TEST(Tachometer, AngleClamp) {
    EXPECT_FLOAT_EQ(tachometerAngle(0), -175);
    EXPECT_FLOAT_EQ(tachometerAngle(3500), 0);
    EXPECT_FLOAT_EQ(tachometerAngle(9000), 90);
    EXPECT_FLOAT_EQ(tachometerAngle(-200), -180);
}

// Exactly 1, 2 and 4 belong to no phase and give 0, yet exactly 5 is still phase 4.
TEST(Countdown, PhasesAndBoundaries) {
    struct Case {
        float t;
        int phase;
    };
    for (auto c : {Case{0, 0}, Case{1, 0}, Case{1.01f, 1}, Case{2, 0}, Case{2.5f, 2}, Case{3.5f, 3},
                   Case{4, 0}, Case{4.01f, 4}, Case{5, 4}, Case{5.01f, 5}})
        EXPECT_EQ(countdownPhase(c.t), c.phase) << c.t;
}

TEST(Wanted, LevelTable) {
    struct Case {
        float d;
        bool player;
        Wanted want;
    };
    // Unchanged keeps the level already shown, so 250, 150 and 75 switch nothing.
    const Case cases[] = {
        {300, true, Wanted::None},      {250, true, Wanted::Unchanged}, {200, true, Wanted::One},
        {150, true, Wanted::Unchanged}, {100, true, Wanted::Two},       {75, true, Wanted::Unchanged},
        {50, true, Wanted::Three},      {1, true, Wanted::Unchanged},   {0.5f, true, Wanted::Unchanged},
        {0, true, Wanted::None},        {50, false, Wanted::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wantedLevel(c.d, c.player), c.want) << c.d;
}

TEST(Lights, CyclesAndPhases) {
    int n = 0;
    std::vector<int> seen;
    for (int i = 0; i < 13; ++i)
        seen.push_back(n = nextLightNum(n));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1}));
    std::vector<LightPhase> police, swap;
    for (int i = 1; i <= 12; ++i) {
        police.push_back(policePhase(i));
        swap.push_back(swapPhase(i));
    }
    using P = LightPhase;
    EXPECT_EQ(police, (std::vector<P>{P::Red, P::Dark, P::Red, P::Dark, P::Blue, P::Dark, P::Blue, P::Dark,
                                      P::Unchanged, P::Unchanged, P::Unchanged, P::Unchanged}));
    // The even steps leave the lamp as it is instead of darkening it, so red holds until step 5
    // turns it blue.
    EXPECT_EQ(swap,
              (std::vector<P>{P::Red, P::Unchanged, P::Red, P::Unchanged, P::Blue, P::Unchanged, P::Blue,
                              P::Unchanged, P::Unchanged, P::Unchanged, P::Unchanged, P::Unchanged}));
}

TEST(FollowCamera, BehindTheTargetAtItsYaw) {
    engine::Vec3 p = followPosition({0, 0, 0}, 0, 10, 5);
    EXPECT_NEAR(p.z, -10, 1e-5f);
    EXPECT_FLOAT_EQ(p.y, 5);
    // At yaw 90 the target faces +x, so 10 behind it is x = −10.
    p = followPosition({0, 0, 0}, 90, 10, 5);
    EXPECT_NEAR(p.x, -10, 1e-4f);
    EXPECT_NEAR(p.z, 0, 1e-4f);
}
