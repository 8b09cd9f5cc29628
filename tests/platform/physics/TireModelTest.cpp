// The tyre arithmetic without a world: curve shape, slip signs, spin and the clamps that keep cars still.
#include <gtest/gtest.h>

#include "platform/physics/TireModel.h"

using namespace engine;
using namespace engine::tire;

TEST(TireModel, CurveRisesToTheExtremumAndSettlesOnTheAsymptote) {
    WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    struct Case {
        float slip, value;
    } cases[] = {{0.0f, 0.0f},  {0.2f, 0.75f}, {0.4f, 1.0f}, {-0.4f, 1.0f},
                 {0.6f, 0.75f}, {0.8f, 0.5f},  {5.0f, 0.5f}};
    for (const Case& k : cases)
        EXPECT_NEAR(curveValue(c, k.slip), k.value, 1e-5f) << "slip " << k.slip;
    // Grip from the first bit of slip (a zero slope at the origin would let cars creep).
    EXPECT_GT(curveValue(c, 0.01f) / 0.01f, 4.0f);
    // Flat tangents at both knees: no overshoot around the extremum.
    EXPECT_LT(curveValue(c, 0.39f), 1.0f);
    EXPECT_LT(curveValue(c, 0.41f), 1.0f);
    // A degenerate curve (asymptote slip before the extremum) falls straight to the asymptote.
    WheelFrictionCurve odd{0.5f, 1.0f, 0.2f, 0.3f, 1.0f};
    EXPECT_FLOAT_EQ(curveValue(odd, 0.6f), 0.3f);
}

TEST(TireModel, SlipSignsFollowTheDocumentedConvention) {
    EXPECT_LT(forwardSlip(10.0f, 12.0f), 0.0f);      // driving: the wheel outruns the ground
    EXPECT_GT(forwardSlip(10.0f, 8.0f), 0.0f);       // braking
    EXPECT_FLOAT_EQ(forwardSlip(10.0f, 0.0f), 1.0f); // locked
    EXPECT_FLOAT_EQ(forwardSlip(0.0f, 0.5f), -0.5f); // the minimum speed keeps standstill finite
    EXPECT_GT(sidewaysSlip(10.0f, 1.0f), 0.0f);      // sliding to the right
    EXPECT_NEAR(sidewaysSlip(10.0f, 10.0f), kPi / 4, 1e-5f);
    EXPECT_NEAR(sidewaysSlip(0.0f, 0.5f), std::atan(0.5f), 1e-5f);
}

TEST(TireModel, BrakeStopsTheSpinButNeverReversesIt) {
    const float inertia = tire::inertia(20.0f, 0.35f);
    EXPECT_NEAR(inertia, 1.225f, 1e-5f);
    EXPECT_FLOAT_EQ(integrateSpin(5.0f, 0.01f, inertia, 0.0f, 100000.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(integrateSpin(-5.0f, 0.01f, inertia, 0.0f, 100000.0f, 0.0f), 0.0f);
    float slowed = integrateSpin(50.0f, 0.01f, inertia, 0.0f, 122.5f, 0.0f);
    EXPECT_NEAR(slowed, 49.0f, 1e-4f);
    float driven = integrateSpin(0.0f, 0.01f, inertia, 245.0f, 0.0f, 0.0f);
    EXPECT_NEAR(driven, 2.0f, 1e-4f);
    EXPECT_NEAR(rpmFromOmega(2.0f * kPi), 60.0f, 1e-4f);
}

TEST(TireModel, SuspensionRestsAtItsTargetAndNeverPulls) {
    JointSpring s{35000, 4500, 0.5f};
    EXPECT_NEAR(suspensionForce(s, 3679, 0.1f, 0.2f, 0), 3679, 1e-2f);
    EXPECT_GT(suspensionForce(s, 3679, 0.15f, 0.2f, 0), 3679);
    EXPECT_GT(suspensionForce(s, 3679, 0.1f, 0.2f, 1.0f), suspensionForce(s, 3679, 0.1f, 0.2f, 0));
    EXPECT_FLOAT_EQ(suspensionForce(s, 3679, 0.0f, 0.2f, -5.0f), 0.0f);
}

TEST(TireModel, AntiRollBarMovesLoadToTheMoreCompressedWheel) {
    struct Case {
        const char* what;
        float load, stiffness, compression, partner, expected;
    } cases[] = {
        {"level: no change", 3000, 20000, 0.10f, 0.10f, 3000},
        {"outer wheel of a turn takes more", 3000, 20000, 0.14f, 0.06f, 4600},
        {"inner wheel gives as much", 3000, 20000, 0.06f, 0.14f, 1400},
        {"never pulls the wheel up", 1000, 20000, 0.02f, 0.18f, 0},
        {"partner in the air reads fully extended", 3000, 20000, 0.15f, 0.0f, 6000},
        {"no bar", 3000, 0, 0.15f, 0.0f, 3000},
        {"a bar below zero counts as none", 3000, -5000, 0.15f, 0.0f, 3000},
    };
    for (const Case& k : cases)
        EXPECT_NEAR(withAntiRoll(k.load, k.stiffness, k.compression, k.partner), k.expected, 0.5f) << k.what;
}

TEST(TireModel, ClampsKeepFrictionFromOvershooting) {
    float fx = 3, fy = 4;
    frictionEllipse(fx, fy, 2, 2); // (1.5, 2) is outside the ellipse: scaled onto it
    EXPECT_NEAR(fx * fx / 4 + fy * fy / 4, 1.0f, 1e-5f);
    EXPECT_NEAR(fx / fy, 0.75f, 1e-5f);
    float gx = 0.5f, gy = 0.5f;
    frictionEllipse(gx, gy, 2, 2);
    EXPECT_FLOAT_EQ(gx, 0.5f);
    EXPECT_FLOAT_EQ(clampToZeroing(-10.0f, -2.0f), -2.0f); // would reverse the motion: stops it instead
    EXPECT_FLOAT_EQ(clampToZeroing(-1.0f, -2.0f), -1.0f);
    EXPECT_FLOAT_EQ(clampToZeroing(3.0f, -2.0f), 3.0f); // pushing the other way is left alone
}
