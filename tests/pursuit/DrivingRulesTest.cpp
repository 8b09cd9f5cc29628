/*
 * Checks the driving rules as free functions, without a physics body or a frame loop: starting,
 * gears, motor rpm, steering, braking and grip, boost, torque, engine pitch and wheel pose.
 * Several rules change their arguments in place, so the timer, gearbox and boost tests call them
 * repeatedly on one object and the order of those calls is part of what is tested. The others are
 * tables of independent inputs. Rows with NaN, infinity, empty tables or zero spans pin the finite
 * value a caller gets back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pursuit/DrivingRules.h"

using namespace pursuit::driving;

TEST(StartTimer, EngineStartsInTheFrameTheTimerReachesZero) {
    bool engine = false;
    float timer = 1.0f;
    int frames = 0;
    // Both arguments are updated in place, and true comes back only from the call that starts the
    // engine. The limit of 200 ends the test if that never happens.
    while (!tickStartTimer(engine, timer)) {
        ASSERT_FALSE(engine);
        ASSERT_LT(++frames, 200);
    }
    // The call that returned true skipped the loop body, so its frame is added here.
    ++frames;
    EXPECT_TRUE(engine);
    EXPECT_EQ(timer, 0.0f);
    // 1 / 0.01 frames, give or take one for the float steps.
    EXPECT_GE(frames, 99);
    EXPECT_LE(frames, 101);
    EXPECT_FALSE(tickStartTimer(engine, timer)) << "a running engine does not start again";
}

// A timer already below zero is also set to exactly 0, not left at −3.
TEST(StartTimer, NonPositiveTimerStartsAtOnce) {
    for (float t : {0.0f, -3.0f}) {
        bool engine = false;
        EXPECT_TRUE(tickStartTimer(engine, t));
        EXPECT_EQ(t, 0.0f);
    }
}

TEST(AutomaticGear, FirstMatchingRuleWins) {
    struct Case {
        int gear;
        float accel, speed, rpm;
        bool brake;
        GearChange want;
    };
    // Gear 0 is the reverse ratio. The call below passes 2500 as the up-shift rpm and 1500 as the
    // down-shift rpm, so 1400 in gear 2 shifts down. Unlike the up rule, the down rule needs no
    // throttle and also works while braking, as the last row shows.
    const Case cases[] = {
        {0, 1, 0, 0, false, GearChange::Up}, // standing in reverse ratio with throttle
        {0, 1, 6, 9000, false,
         GearChange::None}, // rolling at 6 in gear 0: the first rule holds and says nothing
        {0, 0, 0, 0, false, GearChange::None}, // no throttle
        {1, 1, 11, 2600, false, GearChange::Up},
        {1, 1, 11, 2600, true, GearChange::None},  // braking never shifts up
        {1, 1, 10, 2600, false, GearChange::None}, // speed must exceed 10
        {1, 1, 11, 2500, false, GearChange::None}, // rpm must exceed 2500
        {2, 1, 30, 1400, false, GearChange::Down},
        {1, 1, 30, 1400, false, GearChange::None}, // never below gear 1 by the down rule
        {3, 0, 30, 1499, true, GearChange::Down},
    };
    for (const auto& c : cases)
        EXPECT_EQ(automaticGear(c.gear, c.accel, c.speed, c.rpm, 2500, 1500, c.brake), c.want)
            << "gear " << c.gear << " accel " << c.accel << " speed " << c.speed << " rpm " << c.rpm;
}

// Neutral and reverse share gear 0 and differ only in the neutral flag, so the pairs record both.
// A manual box takes neutral as a step of its own in either direction.
TEST(Gearbox, ManualSequenceDownFromTwoAndUpFromReverse) {
    Gearbox g{2, false, 0, 0};
    float now = 0;
    std::vector<std::pair<int, bool>> seen;
    for (int i = 0; i < 4; ++i) {
        now += 0.2f; // past the 0.1 s delay of a down-shift
        shiftDown(g, 6, false, now);
        seen.emplace_back(g.currentGear, g.neutral);
    }
    // 2 → 1 → neutral → reverse, then nothing further
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, false}, {0, true}, {0, false}, {0, false}}));
    seen.clear();
    for (int i = 0; i < 3; ++i) {
        now += 1.1f; // past the 1 s delay of an up-shift
        shiftUp(g, 6, false, now);
        seen.emplace_back(g.currentGear, g.neutral);
    }
    // reverse → neutral → 1 → 2
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {2, false}}));
}

// shiftDelay is the clock time from which the next shift is accepted, not a duration: a down-shift
// at 10 sets 10.1, an up-shift at 10.1 sets 11.1. With 6 ratios the last gear is 5.
TEST(Gearbox, DelaysLastGearAndTimers) {
    Gearbox g{5, false, 0, 0};
    EXPECT_FALSE(shiftUp(g, 6, true, 10)) << "already in the last gear";
    // Works at the same instant as the refused up-shift, which therefore must not have started a
    // delay.
    EXPECT_TRUE(shiftDown(g, 6, true, 10));
    EXPECT_EQ(g.currentGear, 4);
    EXPECT_FLOAT_EQ(g.shiftTime, 2.0f);
    EXPECT_FLOAT_EQ(g.shiftDelay, 10.1f);
    EXPECT_FALSE(shiftUp(g, 6, true, 10.05f)) << "before the delay";
    // The moment the delay ends already counts as allowed.
    EXPECT_TRUE(shiftUp(g, 6, true, 10.1f));
    EXPECT_EQ(g.currentGear, 5);
    EXPECT_FLOAT_EQ(g.shiftTime, 1.5f);
    EXPECT_FLOAT_EQ(g.shiftDelay, 11.1f);

    Gearbox reverse{0, false, 0, 0};
    EXPECT_FALSE(shiftDown(reverse, 6, true, 5)) << "nothing below reverse";
    Gearbox neutralAuto{0, true, 0, 0};
    EXPECT_TRUE(shiftDown(neutralAuto, 6, true, 5));
    EXPECT_EQ(neutralAuto.currentGear, 0) << "an automatic box left in neutral stays at reverse";

    Gearbox none{0, false, 0, 0};
    EXPECT_FALSE(shiftUp(none, 0, true, 5)) << "no ratios: no gear to go to";
    EXPECT_FALSE(shiftDown(none, 0, true, 5));
}

TEST(MotorRpm, SmoothsAndCutsAbove5500) {
    struct Case {
        float rpm, wheel, ratio, want;
    };
    // Each step keeps 95% of the old rpm and adds 5% of the absolute wheel rpm times ratio. The
    // absolute value lets reverse, with its negative ratio, rev the motor upwards. The cut applies
    // only above 5500: 5225 + 275 lands exactly on it and stays.
    const Case cases[] = {
        {0, 1000, 9, 450},           // 0.05 × |1000 × 9|
        {1000, -100, -10, 1000},     // 0.95 × 1000 + 0.05 × 1000
        {5400, 20000, 9, kRpmCutTo}, // 5130 + 9000 = 14130 > 5500
        {5500, 5500, 1, 5500},       // exactly 5500 stays
        {0, NAN, 9, 0},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(nextMotorRpm(c.rpm, c.wheel, c.ratio), c.want) << c.rpm;
}

// The table has one entry per 250 rpm: 740 / 250 = 2.96 reads index 2, and 99999 is held at that
// last entry. Negative and NaN rpm read the first.
TEST(Efficiency, TruncatesAndClampsTheIndex) {
    const std::vector<float> t = {0.6f, 0.65f, 0.7f};
    struct Case {
        float rpm, want;
    };
    for (auto c : {Case{0, 0.6f}, Case{249, 0.6f}, Case{250, 0.65f}, Case{740, 0.7f}, Case{99999, 0.7f},
                   Case{-50, 0.6f}, Case{NAN, 0.6f}})
        EXPECT_FLOAT_EQ(efficiency(t, 250, c.rpm), c.want) << c.rpm;
    // Without a table or a step the factor is 1, which leaves a torque multiplied by it unchanged.
    EXPECT_FLOAT_EQ(efficiency({}, 250, 1000), 1.0f);
    EXPECT_FLOAT_EQ(efficiency(t, 0, 1000), 1.0f);
}

// An index outside the table takes the nearest end, and an empty table gives 0 instead of being
// read.
TEST(GearRatio, EmptyAndOutOfRange) {
    const std::vector<float> g = {-10, 9, 6};
    EXPECT_EQ(gearRatio(g, 1), 9);
    EXPECT_EQ(gearRatio(g, 7), 6);
    EXPECT_EQ(gearRatio(g, -1), -10);
    EXPECT_EQ(gearRatio({}, 0), 0);
}

// The lock is divided by speed / 12, held between 1 and the lock itself: at 72 that is 12 / 6 = 2,
// while 1000 would divide by 83 but stops at 12, leaving 1.
TEST(SteerLock, ShrinksWithSpeed) {
    struct Case {
        float speed, want;
    };
    // steer 1, wheel lock 12, maxSteerAngle 12
    for (auto c : {Case{0, 12}, Case{12, 12}, Case{24, 6}, Case{72, 2}, Case{144, 1}, Case{1000, 1}})
        EXPECT_FLOAT_EQ(steerLock(1, 12, c.speed, 12), c.want) << c.speed;
    EXPECT_FLOAT_EQ(steerLock(-0.5f, 12, 24, 12), -3);
    // the computer's steering value reaches ±12: the wheels stop at their lock
    EXPECT_FLOAT_EQ(steerLock(-12, 12, 0, 12), -12);
    // Division comes before the limit: 5 × 12 / 2 = 30 is cut to 12, while at speed 120 the result
    // is 60 / 10 = 6 and needs no cut.
    EXPECT_FLOAT_EQ(steerLock(5, 12, 24, 12), 12);
    EXPECT_FLOAT_EQ(steerLock(5, 12, 120, 12), 6);
    EXPECT_FLOAT_EQ(steerLock(1, 0, 24, 12), 0) << "back wheels do not steer";
    EXPECT_FLOAT_EQ(steerLock(0.5f, 0.5f, 50, 0.5f), 0.25f) << "a lock of 1 or less is never divided";
    EXPECT_FLOAT_EQ(steerLock(1, 0, 0, 0), 0);
}

TEST(BrakeAndGrip, Table) {
    struct Case {
        bool brake;
        float accel;
        bool back, neutral;
        float speed, slipBefore;
        WheelBrake kind;
        float torque, slipAfter;
    };
    // The grip value moves a small fraction towards a target on each call, so it builds up over
    // frames: a braked back wheel goes from 1 towards 5 by 0.01, giving 1.04. Reversing eases back
    // to 1, ten times slower at speed 30 than at 0.5. A free wheel drags with 1000 when there is
    // no throttle or the box is in neutral.
    const Case cases[] = {
        {true, 1, true, false, 30, 1, WheelBrake::Braked, 8000, 1 + (5 - 1) * 0.01f}, // braking back wheel
        {true, 1, false, false, 30, 1, WheelBrake::Untouched, 0, 1},                  // front: nothing
        {false, -1, false, false, 30, 3, WheelBrake::Braked, 8000, 3 + (1 - 3) * 0.002f}, // reversing, moving
        {false, -1, true, false, 0.5f, 3, WheelBrake::Braked, 8000, 3 + (1 - 3) * 0.02f},
        {false, 1, true, false, 150, 1, WheelBrake::Free, 0, 1 + (1.5f - 1) * 0.02f}, // |steer| 0.5 + 1
        {false, 1, true, false, 50, 1, WheelBrake::Free, 0, 1 + (1.5f - 1) * 0.02f},
        {false, 0, true, false, 0, 1, WheelBrake::Free, 1000, 1 + (0.01f - 1) * 0.02f}, // rolling free
        {false, 1, false, true, 10, 1, WheelBrake::Free, 1000, 1 + (1.5f - 1) * 0.02f}, // in neutral
    };
    for (const auto& c : cases) {
        // Passed by reference and changed by the call, so each row starts from its own copy.
        float slip = c.slipBefore;
        BrakeResult r = brakeAndGrip(c.brake, c.accel, c.back, c.neutral, c.speed, 0.5f, 8000, slip);
        EXPECT_EQ(r.kind, c.kind) << c.brake << " " << c.accel << " " << c.back << " " << c.speed;
        // An untouched wheel has no torque to compare; the 0 in its row is only a filler.
        if (r.kind != WheelBrake::Untouched) {
            EXPECT_FLOAT_EQ(r.brakeTorque, c.torque);
        }
        EXPECT_FLOAT_EQ(slip, c.slipAfter) << c.brake << " " << c.accel << " " << c.speed;
    }
}

// Stiffness is 2 / (1.5 + 0.5) = 1 in the plain case. A zero sum must not divide to infinity, nor
// a negative one turn the grip negative.
TEST(GripStiffness, NeverInfinite) {
    EXPECT_FLOAT_EQ(gripStiffness(2, 1.5f, 0.5f), 1);
    EXPECT_TRUE(std::isfinite(gripStiffness(2, 0, 0)));
    EXPECT_GE(gripStiffness(2, -5, 0), 0);
}

// boostStep runs once per wheel on one shared Boost, and the wheels take turns between boosting
// and resting. With four wheels the last does the opposite of the first, and its torque is what
// remains in curTorque.
TEST(Boost, BranchesAlternateOverTheFourWheels) {
    BoostInputs in;
    in.currentGear = 3;
    in.speed = 80;
    in.carPower = 120;
    in.shiftPower = 150;
    in.dt = 0.02f;

    // No boost request: the last wheel rests, so the torque ends as the power demand.
    Boost b{false, true, 100, 100};
    std::vector<bool> branches;
    for (int w = 0; w < 4; ++w)
        branches.push_back(boostStep(b, in));
    EXPECT_EQ(branches, (std::vector<bool>{true, false, true, false}));
    EXPECT_FLOAT_EQ(b.curTorque, 120);
    // Two boosting wheels drain 10 × dt each and two resting ones refill 5 × dt each: 100 − 0.4 +
    // 0.2 = 99.8.
    EXPECT_NEAR(b.powerShift, 100 - 20 * 0.02f + 10 * 0.02f, 1e-4f);

    // Boost requested: the last wheel boosts.
    Boost r{true, true, 100, 100};
    branches.clear();
    for (int w = 0; w < 4; ++w)
        branches.push_back(boostStep(r, in));
    EXPECT_EQ(branches, (std::vector<bool>{false, true, false, true}));
    EXPECT_FLOAT_EQ(r.curTorque, 150);

    // Conditions broken (steering): every wheel rests and the reserve refills by 20 × dt.
    in.steer = 0.3f;
    Boost s{false, true, 50, 100};
    for (int w = 0; w < 4; ++w)
        EXPECT_FALSE(boostStep(s, in));
    EXPECT_NEAR(s.powerShift, 50 + 20 * 0.02f, 1e-4f);
    EXPECT_TRUE(s.shifmotor);
}

// shifmotor is a latch with a gap between its two thresholds: it drops at an empty reserve and
// returns only above 20, so boost cannot flicker on and off around zero.
TEST(Boost, EmptyReserveSwitchesBoostOffUntilAbove20) {
    BoostInputs in;
    in.currentGear = 2;
    in.speed = 60;
    in.carPower = 100;
    Boost b{false, true, 0, 0};
    // The step still takes the boost branch and returns true, but it clears the latch and gives
    // the ordinary power demand.
    EXPECT_TRUE(boostStep(b, in));
    EXPECT_FALSE(b.shifmotor);
    EXPECT_FLOAT_EQ(b.curTorque, 100) << "nothing left to boost with";
    for (int i = 0; i < 3; ++i)
        boostStep(b, in);
    EXPECT_FALSE(b.shifmotor) << "reserve below 20";
    b.powerShift = 20.5f;
    b.shift = true;
    // The latch is updated inside a step, so refilling the reserve by hand is not enough.
    boostStep(b, in);
    EXPECT_TRUE(b.shifmotor);
}

TEST(DriveTorque, LimitsAndCutOffs) {
    DriveInputs base;
    base.wheelRpm = 100;
    base.wantedRPM = 2750;
    base.accel = 1;
    base.speed = 100;
    base.currentGear = 1;
    base.demand = 500;
    base.previousMotorTorque = 1000;
    struct Case {
        const char* what;
        DriveInputs in;
        float torque;
        bool limitBrake;
    };
    // Changes a copy of base, so each row differs from the first one only in what it sets.
    auto with = [&](auto change) {
        DriveInputs d = base;
        change(d);
        return d;
    };
    // Torque is the demand plus 0.9 of the previous torque: 500 + 900 = 1400. The limits, 220
    // forward and 60 in gear 0, apply from the exact value on and ask for the limit brake.
    // Braking, no throttle and neutral also cut the torque but ask for no limit brake, even at
    // 300.
    const Case cases[] = {
        {"under the forward limit", base, 500 + 900, false},
        {"at 220 forward", with([](DriveInputs& d) { d.speed = 220; }), 0, true},
        {"just under 220", with([](DriveInputs& d) { d.speed = 219.9f; }), 1400, false},
        {"reverse gear under 60", with([](DriveInputs& d) {
             d.currentGear = 0;
             d.speed = 59;
         }),
         1400, false},
        {"reverse gear at 60", with([](DriveInputs& d) {
             d.currentGear = 0;
             d.speed = 60;
         }),
         0, true},
        {"wheel faster than wanted", with([](DriveInputs& d) { d.wheelRpm = -3000; }), 0, false},
        {"braking", with([](DriveInputs& d) {
             d.brake = true;
             d.speed = 300;
         }),
         0, false},
        {"no throttle", with([](DriveInputs& d) {
             d.accel = 0;
             d.speed = 300;
         }),
         0, false},
        {"neutral", with([](DriveInputs& d) {
             d.neutral = true;
             d.speed = 300;
         }),
         0, false},
    };
    for (const auto& c : cases) {
        DriveTorque t = driveTorque(c.in);
        EXPECT_FLOAT_EQ(t.motorTorque, c.torque) << c.what;
        EXPECT_EQ(t.limitBrake, c.limitBrake) << c.what;
    }
}

// Pitch is 1.5 plus the rpm's share of the span from idle to up-shift, at most 3: 9000 would give
// 5.75. With the two swapped, −2500 / −2000 adds 1.25. Equal values would divide by zero and give
// 1 instead.
TEST(EnginePitch, ClampedAndSafe) {
    EXPECT_FLOAT_EQ(enginePitch(500, 500, 2500), 1.5f);
    EXPECT_FLOAT_EQ(enginePitch(2500, 500, 2500), 2.5f);
    EXPECT_FLOAT_EQ(enginePitch(9000, 500, 2500), 3);
    EXPECT_FLOAT_EQ(enginePitch(0, 2500, 500), 2.75f) << "idle above the up-shift point";
    EXPECT_FLOAT_EQ(enginePitch(0, 2500, 2500), 1) << "no span";
}

TEST(WheelModel, HeightAndSpin) {
    // resting 0.1 above the contact with radius 0.4: the model drops into the contact
    EXPECT_FLOAT_EQ(wheelModelHeight(0, 0.5f, 0.4f, 0.3f), -0.1f);
    // 0 − 0.1 + 0.4 = 0.3 would lift the model past its travel of 0.2.
    EXPECT_FLOAT_EQ(wheelModelHeight(0, 0.1f, 0.4f, 0.2f), 0.2f) << "never above the top of travel";
    // A contact 50 away would put the model at −49.6; the drop stops at −10.
    EXPECT_FLOAT_EQ(wheelModelHeight(0, 50, 0.4f, 0.2f), -10);
    // Half a second adds 180°, and 530 wraps to 170. Turning backwards, 10 − 180 wraps up to 190,
    // so the angle does not go negative.
    EXPECT_FLOAT_EQ(spinAngle(350, 60, 0.5f), 170); // 60 rpm = 360°/s
    EXPECT_FLOAT_EQ(spinAngle(10, -60, 0.5f), 190);
    // An infinite rpm resets the angle to 0, since a non-finite angle would persist in every later
    // sum.
    EXPECT_FLOAT_EQ(spinAngle(10, INFINITY, 0.02f), 0);
}
