/*
 * Exercises the driving rules of the pursuit cars as plain function calls: the front ray and its
 * stuck count, the side rays, progress along the route, the steering and braking demands, and the
 * chase range. Most tests that use a Demands record fill it, pass it through one rule and read
 * back what the rule changed. Whatever an earlier call left in the record or in the stuck count is
 * therefore part of the next input. A frame is simply one call here; no world, scene or clock is
 * set up.
 */
#include <gtest/gtest.h>

#include "pursuit/NavigationRules.h"

using namespace pursuit::navigation;
using engine::Vec3;

TEST(FrontRay, StuckCountsBackOutAndGiveUp) {
    Demands d;
    d.accel = 1;
    // The caller keeps the count and frontRay changes it through the reference. It is a float, but
    // whole numbers this small are exact, so the equality checks below hold.
    float stuck = 0;
    // 250 blocked frames: braking, no power, not yet backing out.
    for (int i = 0; i < 250; ++i)
        frontRay(true, d, stuck, 120, -20);
    EXPECT_EQ(stuck, 250);
    EXPECT_TRUE(d.brake);
    EXPECT_FALSE(d.backward);
    EXPECT_EQ(d.carPower, 0);
    // Frame 251: backs out with the reverse power, the throttle sign flipped in every such frame.
    frontRay(true, d, stuck, 120, -20);
    EXPECT_FALSE(d.brake);
    EXPECT_TRUE(d.backward);
    // The flip negates whatever accel holds, and nothing sets it again between calls, so it
    // alternates: 1 becomes −1 on frame 251 and 1 again on frame 252.
    EXPECT_EQ(d.accel, -1);
    EXPECT_EQ(d.carPower, -20);
    frontRay(true, d, stuck, 120, -20);
    EXPECT_EQ(d.accel, 1);
    // The count stands at 252 here, so 248 more calls bring it to 500. The loop relies on the
    // count rising by one per blocked frame; a rule that restarted it earlier would hang the test
    // instead of failing it.
    while (stuck < 500)
        frontRay(true, d, stuck, 120, -20);
    EXPECT_EQ(stuck, 500);
    frontRay(true, d, stuck, 120, -20);
    EXPECT_EQ(d.carPower, -20) << "past 500 the reverse power";
    EXPECT_EQ(stuck, 0) << "and the count restarts";
    frontRay(true, d, stuck, 120, -20);
    EXPECT_EQ(d.carPower, 0) << "a fresh count waits again";
    // A clear road resets everything.
    frontRay(true, d, stuck, 120, -20);
    // Two blocked frames since the restart have left the count at 2 and the power at 0, so the
    // clear frame has something to undo.
    frontRay(false, d, stuck, 120, -20);
    EXPECT_EQ(stuck, 0);
    EXPECT_EQ(d.carPower, 120);
    EXPECT_FALSE(d.brake);
}

TEST(SideRays, SteerAwayUnlessBothHit) {
    struct Case {
        // The hits are listed right before left, as sideRays takes them, but the flags of the
        // previous frame are listed left before right. Swapping a pair still compiles.
        bool right, left, prevL, prevR;
        float steer;
        bool sideR, sideL, brake;
    };
    const Case cases[] = {
        {false, false, false, false, 0.3f, false, false, false},
        {true, false, false, false, -5, true, false, true},
        {false, true, false, false, 5, false, true, true},
        // both hit: the first sets −5, the second sees SideRaysR set and leaves it
        {true, true, false, false, -5, true, true, true},
        // both hit while the left flag is still set from last frame: no steering change
        {true, true, true, false, 0.3f, true, true, true},
    };
    for (const auto& c : cases) {
        Demands d;
        // 0.3 is a value neither ray writes (they set −5 or 5), so an untouched steer can be told
        // from a newly set one.
        d.steer = 0.3f;
        d.sideRaysL = c.prevL;
        d.sideRaysR = c.prevR;
        sideRays(c.right, c.left, d);
        EXPECT_FLOAT_EQ(d.steer, c.steer) << c.right << c.left << c.prevL;
        EXPECT_EQ(d.sideRaysR, c.sideR);
        EXPECT_EQ(d.sideRaysL, c.sideL);
        EXPECT_EQ(d.brake, c.brake);
    }
}

TEST(Route, WrapCountsLaps) {
    struct Case {
        int current, count, wantCurrent, wantLap;
    };
    // Each case is copied because wrapWaypoint writes to c.current. Index 3 is the last of 4 and
    // stays; 4, 9 and −1 all go back to 0 and count exactly one lap, however far outside they are.
    for (auto c :
         {Case{0, 4, 0, 0}, Case{3, 4, 3, 0}, Case{4, 4, 0, 1}, Case{9, 4, 0, 1}, Case{-1, 4, 0, 1}}) {
        int lap = 0;
        wrapWaypoint(c.current, lap, c.count);
        EXPECT_EQ(c.current, c.wantCurrent);
        EXPECT_EQ(lap, c.wantLap);
    }
}

TEST(Route, ClosestNeverReadsPastTheRoute) {
    // An index is returned only when it is inside both counts. In the third check 3 is below 6 but
    // not below 3, so the result is −1, the value for no waypoint.
    EXPECT_EQ(closestIndex(2, 5, 5), 2);
    EXPECT_EQ(closestIndex(5, 5, 5), -1);
    EXPECT_EQ(closestIndex(3, 6, 3), -1) << "route shorter than the Way objects";
    EXPECT_EQ(closestIndex(-1, 6, 3), -1);
}

TEST(Route, ReachRadiusSpansTenAroundNextWay) {
    // The second argument moves the radius from 5 below the base to 5 above it: 10 − 5 + 10 × 0.5
    // gives 10 back.
    EXPECT_FLOAT_EQ(reachRadius(10, 0), 5);
    EXPECT_FLOAT_EQ(reachRadius(10, 1), 15);
    EXPECT_FLOAT_EQ(reachRadius(10, 0.5f), 10);
}

TEST(Route, DemandsSteerBrakeAndSlow) {
    struct Case {
        const char* what;
        // The two bend cases at full throttle differ only in next.x, 25 against 15. Their aim.x
        // stays 0, so the bend cannot show up in the steering.
        Vec3 aim, next;
        float speed, accel;
        bool slowBefore;
        float steer;
        bool brake, slow, boost;
    };
    const Case cases[] = {
        {"straight and slow", {0, 0, 40}, {0, 0, 80}, 20, 1, false, 0, false, false, true},
        {"steer is the aim's sideways offset, clamped",
         {30, 0, 40},
         {0, 0, 80},
         20,
         1,
         false,
         12,
         false,
         false,
         true},
        {"left", {-3, 0, 40}, {0, 0, 80}, 20, 1, false, -3, false, false, true},
        // a sharp bend ahead at speed: slow is raised and, with the bend over 20, the brake of step 2 holds
        {"sharp bend", {0, 0, 30}, {25, 0, 10}, 60, 1, false, 0, true, true, false},
        // bend between 10 and 20: slow is raised but the second test fails, which clears it again
        {"mild bend", {0, 0, 30}, {15, 0, 10}, 60, 1, false, 0, false, false, true},
        {"no throttle", {0, 0, 30}, {25, 0, 10}, 60, 0, false, 0, false, false, true},
    };
    for (const auto& c : cases) {
        Demands d;
        d.accel = c.accel;
        d.slow = c.slowBefore;
        // The last argument is the steering limit: an aim.x of 30 is cut to 12, while −3 passes
        // through unchanged.
        routeDemands(d, c.aim, c.next, c.speed, 12);
        EXPECT_FLOAT_EQ(d.steer, c.steer) << c.what;
        EXPECT_EQ(d.brake, c.brake) << c.what;
        EXPECT_EQ(d.slow, c.slow) << c.what;
        // One column serves both shifmotor and turbo; in these rows it is the opposite of slow.
        EXPECT_EQ(d.shifmotor, c.boost) << c.what;
        EXPECT_EQ(d.turbo, c.boost) << c.what;
    }
}

TEST(Route, BothSideRaysKeepTheirSteering) {
    Demands d;
    d.steer = 5;
    // With both flags set the route must not steer, although −8 lies within the limit of 12.
    // Clearing just one of them below hands the steering back to the aim.
    d.sideRaysL = d.sideRaysR = true;
    routeDemands(d, {-8, 0, 40}, {0, 0, 80}, 20, 12);
    EXPECT_FLOAT_EQ(d.steer, 5);
    d.sideRaysL = false;
    routeDemands(d, {-8, 0, 40}, {0, 0, 80}, 20, 12);
    EXPECT_FLOAT_EQ(d.steer, -8);
}

// The range comes before the distance, and a distance equal to the range is already outside. A
// false first argument rules the chase out even at distance 0.
TEST(Police, ChasesStrictlyWithinRange) {
    EXPECT_TRUE(chases(true, 150, 149));
    EXPECT_FALSE(chases(true, 150, 150));
    EXPECT_FALSE(chases(true, 150, 151));
    EXPECT_FALSE(chases(false, 150, 0));
}
