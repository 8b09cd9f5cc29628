#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "pursuit/DentRules.h"
#include "pursuit/HelicopterRules.h"

using engine::Quat;
using engine::Vec3;
using namespace pursuit;

namespace {
// A car at (0, 0, 0), unrotated, its mesh holder at the car's origin; impact at (1, 0.5, 0).
dent::DentFrame frame(float force = 1, float range = 0.5f, float manipulator = 0) {
    dent::DentFrame f;
    f.origin = {1, 0.5f, 0};
    f.force = force;
    f.sqrRange = range * range;
    f.maxMoveDelta = 1;
    f.impactDirManipulator = manipulator;
    return f;
}
bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

TEST(Dent, VertexRuleTable) {
    struct Case {
        const char* what;
        Vec3 vertex;
        float force, manipulator;
        Vec3 want;
    };
    const Case cases[] = {
        // at the impact point: the full amount, towards the car's vertical axis
        {"at the impact point", {1, 0.5f, 0}, 1, 0, {0, 0.5f, 0}},
        {"at the impact point, half force", {1, 0.5f, 0}, 0.5f, 0, {0.5f, 0.5f, 0}},
        // 0.25 from the point: fall-off 0.25² / 0.5² = 0.25, pushed away from the impact point
        {"inside the range", {1.25f, 0.5f, 0}, 1, 0, {1.25f + 0.75f, 0.5f, 0}},
        {"at the range", {1.5f, 0.5f, 0}, 1, 0, {1.5f, 0.5f, 0}},
        {"beyond the range", {2, 0.5f, 0}, 1, 0, {2, 0.5f, 0}},
        // manipulator 1: towards the axis instead of away from the point
        {"towards the axis",
         {1, 0.5f, 0.25f},
         1,
         1,
         {1 - 0.75f / std::sqrt(1.0625f), 0.5f, 0.25f - 0.75f * 0.25f / std::sqrt(1.0625f)}},
    };
    for (const auto& c : cases) {
        Vec3 got = dent::dentVertex(c.vertex, frame(c.force, 0.5f, c.manipulator));
        EXPECT_NEAR(got.x, c.want.x, 1e-5f) << c.what;
        EXPECT_NEAR(got.y, c.want.y, 1e-5f) << c.what;
        EXPECT_NEAR(got.z, c.want.z, 1e-5f) << c.what;
    }
}

TEST(Dent, DegenerateCasesStayFinite) {
    // the impact point on the car's own axis, and a vertex there: pushed down rather than left undefined
    dent::DentFrame f = frame();
    f.origin = {0, 1, 0};
    Vec3 v = dent::dentVertex({0, 1, 0}, f);
    EXPECT_TRUE(finite(v));
    EXPECT_NEAR(v.y, 0, 1e-5f);

    std::vector<Vec3> verts = {{1, 0.5f, 0}, {1.1f, 0.5f, 0}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (int bad = 0; bad < 5; ++bad) {
        dent::DentFrame g = frame();
        if (bad == 0) g.force = nan;
        if (bad == 1) g.origin.x = inf;
        if (bad == 2) g.sqrRange = 0;
        if (bad == 3) g.force = 0;
        if (bad == 4) g.carRotationInverse.w = nan;
        std::vector<Vec3> copy = verts;
        EXPECT_EQ(dent::dentVertices(copy, g), 0);
        EXPECT_EQ(copy, verts);
    }
}

TEST(Dent, RotatedAndScaledCarAndAccumulation) {
    // The car turned 90° to the right: a push along world −x is local +z... the dent moves in the car's
    // frame.
    dent::DentFrame f = frame();
    f.holderRotation = Quat::euler(0, 90, 0);
    f.carRotationInverse = f.holderRotation.inverse();
    f.carScale = {2, 2, 2};
    f.origin = {0, 1, -2}; // local (1, 0.5, 0) scaled by 2, then turned
    std::vector<Vec3> verts = {{1, 0.5f, 0}, {0, 0, 5}};
    EXPECT_EQ(dent::dentVertices(verts, f), 1);
    // pushed 1 unit towards the axis in world (+z), which is local −x
    EXPECT_NEAR(verts[0].x, 0, 1e-5f);
    EXPECT_NEAR(verts[0].z, 0, 1e-5f);
    EXPECT_EQ(verts[1], Vec3(0, 0, 5));
    // a second impact moves the dented vertex again (dents accumulate)
    Vec3 before = verts[0];
    f.origin = f.holderPosition + f.holderRotation * engine::scale(before, f.carScale);
    dent::dentVertices(verts, f);
    EXPECT_NE(verts[0], before);
}

TEST(Dent, ImpactStrengthSign) {
    // normal towards the car's centre: positive; away: negative
    EXPECT_FLOAT_EQ(dent::impactStrength({0, 0, 10}, {-1, 0, 0}, {-2, 0, 0}), 10);
    EXPECT_FLOAT_EQ(dent::impactStrength({0, 0, 10}, {1, 0, 0}, {-2, 0, 0}), -10);
    EXPECT_FLOAT_EQ(dent::impactStrength({3, 0, 4}, {0, 0, 1}, {0, 0, 0}), 0);
    Vec3 v = dent::impactVelocity({1, 10, 2}, 0.1f);
    EXPECT_FLOAT_EQ(v.y, 1);
}

TEST(Heli, TargetMoveClassification) {
    EXPECT_EQ(heli::classifyTargetMove({1, 2, 3}, {1, 2, 3}), heli::TargetBehavior::Static);
    EXPECT_EQ(heli::classifyTargetMove({1, 2, 3}, {1.5f, 2.4f, 3}), heli::TargetBehavior::Moving);
    EXPECT_EQ(heli::classifyTargetMove({1, 2, 3}, {1, 2.6f, 3}), heli::TargetBehavior::Flying);
}

TEST(Heli, AttackCheckTable) {
    struct Case {
        const char* what;
        Vec3 candidate;
        float targetDistance;
        heli::Attack want;
    };
    const Case cases[] = {
        {"no lock yet, ahead: breaks away", {0, 0, 100}, 0, heli::Attack::BreakAway},
        {"ahead within range", {0, 0, 100}, 200, heli::Attack::BreakAway},
        {"60° off: dot 0.5 is inside the cone", {std::sqrt(3.0f) * 50, 0, 50}, 200, heli::Attack::BreakAway},
        {"behind", {0, 0, -100}, 200, heli::Attack::None},
        {"exactly at the attack radius: light, no break-away", {0, 0, 100}, 300, heli::Attack::ShowSpot},
        {"beyond the radius", {0, 0, 100}, 301, heli::Attack::HideSpot},
    };
    for (const auto& c : cases)
        EXPECT_EQ(heli::attackCheck(c.candidate, {0, 0, 0}, {0, 0, 1}, c.targetDistance, 300, 0.5f), c.want)
            << c.what;
}

TEST(Heli, LockRollAndHeight) {
    int locks = 0;
    for (int r = 0; r < 100; ++r)
        locks += heli::lockRoll(r);
    EXPECT_EQ(locks, 19);
    EXPECT_EQ(heli::heightAbove(40.5f, true, 0), 40);
    EXPECT_EQ(heli::heightAbove(41.5f, true, 2), 40);
    EXPECT_EQ(heli::heightAbove(41.6f, true, 2), 40);
    EXPECT_FLOAT_EQ(heli::heightAbove(41.6f, false, 2), 41.6f);
    Vec3 step = heli::turnAimStep({0, 0, 1}, {1, 1, -1}, 10);
    EXPECT_EQ(step, Vec3(10, 5, 0));
}
