/*
 * Checks the arithmetic behind the vehicle sounds with tables of plain numbers, without a world, a
 * scene or any audio. The engine's part follows the path from wheel speed to engine rpm, from rpm
 * to the choice of gear, and from rpm to the two loops to blend; tyre squeal and impact loudness
 * are checked on their own. The functions are called directly with their limits as arguments, so
 * each case stands alone and order does not matter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/vehicle/EngineRules.h"
#include "platform/vehicle/ImpactSound.h"
#include "platform/vehicle/TyreSound.h"

using namespace engine;
using namespace engine::enginesound;

namespace {

TEST(EngineSoundRules, TheGearboxGivesRpmWithinIdleAndRedlineAndTheClutchSlipsAtLaunch) {
    struct Case {
        float wheelRpm, ratio, throttle, rpm;
    } cases[] = {
        {0, 3.3f, 0, 900},     // standing, idle
        {0, 3.3f, 1, 3200},    // standing, full throttle: held at the launch rpm by the clutch
        {100, 3.3f, 1, 3200},  // rolling slowly, still slipping
        {400, 3.3f, 0, 5148},  // in first: 400 x 3.3 x 3.9
        {-400, 3.3f, 0, 5148}, // backwards the same
        {800, 3.3f, 0, 7000},  // past the redline: held there
        {800, 0.92f, 0.5f, 2870.4f},
    };
    // At 100 wheel rpm the gears give only 1287, so full throttle holds 3200; at 800 in first they
    // give 10296, cut to 7000. The last case stays at 2870.4, below the launch rpm, so half
    // throttle does not hold the full 3200.
    for (const auto& c : cases)
        EXPECT_NEAR(gearedRpm(c.wheelRpm, c.ratio, 3.9f, 900, 7000, c.throttle, 3200), c.rpm, 0.5f)
            << c.wheelRpm << " " << c.ratio << " " << c.throttle;
}

TEST(EngineSoundRules, GearsShiftOneAtATimeWithAGapBetweenUpAndDown) {
    struct Case {
        int gear;
        float rpm;
        int next;
    } cases[] = {{0, 6400, 1}, {0, 6200, 0}, {1, 4000, 1}, {1, 2800, 0},
                 {0, 500, 0},  {4, 6900, 4}, {7, 3000, 4}};
    // Five gears are numbered 0 to 4, shifting up above 6300 and down below 2900. The first cannot
    // go lower nor the last higher, and an index of 7 is brought back to 4.
    for (const auto& c : cases)
        EXPECT_EQ(nextGear(c.gear, 5, c.rpm, 6300, 2900), c.next) << c.gear << " at " << c.rpm;
}

TEST(EngineSoundRules, LoopsCrossfadeWithEqualPowerBetweenTheirNeighbours) {
    const std::vector<float> rpm{1000, 2500, 4000, 5500, 7000};
    struct Case {
        float at;
        int lower, upper;
        float lowerWeight;
    } cases[] = {{500, 0, 0, 1},        {1000, 0, 0, 1}, {1750, 0, 1, 0.7071f}, {2500, 1, 2, 1},
                 {6999, 3, 4, 0.0010f}, {7000, 4, 4, 1}, {9000, 4, 4, 1}};
    // Halfway between two loops, at 1750, each weight is 0.7071, so their squares add up to 1 and
    // the loudness does not dip. Outside the range both indices name the same end loop, so the sum
    // is not checked there.
    for (const auto& c : cases) {
        LoopMix m = mixLoops(rpm, c.at);
        EXPECT_EQ(m.lower, c.lower) << c.at;
        EXPECT_EQ(m.upper, c.upper) << c.at;
        EXPECT_NEAR(m.lowerWeight, c.lowerWeight, 1e-3f) << c.at;
        if (m.lower != m.upper) {
            EXPECT_NEAR(m.lowerWeight * m.lowerWeight + m.upperWeight * m.upperWeight, 1.0f, 1e-5f) << c.at;
        }
    }
    EXPECT_EQ(mixLoops({}, 3000).lowerWeight, 1.0f);
}

TEST(EngineSoundRules, SquealFollowsSlipAndImpactsTheirStrength) {
    struct Case {
        float value, squeal, impact;
    } cases[] = {{0, 0, 0},       {0.15f, 0, 0}, {0.375f, 0.5f, 0}, {0.6f, 1, 0},
                 {2, 1, 0.3392f}, {12, 1, 1},    {40, 1, 1}};
    // Each value is tried both as slip and as impact strength. Squeal rises in a straight line:
    // (0.375 - 0.15) / 0.45 = 0.5. Impact follows a square root: (2 - 0.7) / 11.3 = 0.115, whose
    // root is 0.3392. Both stop at 1.
    for (const auto& c : cases) {
        EXPECT_NEAR(TyreSound::loudness(c.value, 0.15f, 0.6f), c.squeal, 1e-4f) << c.value;
        EXPECT_NEAR(ImpactSound::loudness(c.value, 0.7f, 12), c.impact, 1e-3f) << c.value;
    }
}

} // namespace
