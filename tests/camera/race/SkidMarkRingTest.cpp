#include <gtest/gtest.h>

#include "camera/SkidMarkRing.h"

using engine::Color32;
using engine::Vec3;
using skid::SkidMarkRing;

namespace {
const Vec3 kUp{0, 1, 0};

// Area of the quad drawn in slot m (two triangles), from the vertex and index arrays.
float quadArea(const SkidMarkRing& r, int m) {
    float area = 0;
    for (int t = 0; t < 2; ++t) {
        const Vec3& a = r.vertices[r.triangles[m * 6 + t * 3 + 0]];
        const Vec3& b = r.vertices[r.triangles[m * 6 + t * 3 + 1]];
        const Vec3& c = r.vertices[r.triangles[m * 6 + t * 3 + 2]];
        area += engine::cross(b - a, c - a).length() * 0.5f;
    }
    return area;
}

// Lays a straight skid of `n` sections `step` apart along z from `start`; returns the last index.
int straightSkid(SkidMarkRing& r, int n, Vec3 start, float step, int last = -1) {
    for (int i = 0; i < n; ++i)
        last = r.addSkidMark(start + Vec3{0, 0, step * i}, kUp, 1.0f, last);
    return last;
}
} // namespace

TEST(SkidMarkRing, OpacityBecomesTheAlphaByte) {
    struct Case {
        float opacity;
        int alpha; // −1: nothing added
    } cases[] = {{1.5f, 255}, {1.0f, 255}, {0.5f, 127}, {0.001f, -1}, {0.0f, -1}, {-0.2f, -1}};
    for (const Case& c : cases) {
        SkidMarkRing r;
        int slot = r.addSkidMark(Vec3{}, kUp, c.opacity, -1);
        if (c.alpha < 0) {
            EXPECT_EQ(slot, -1) << c.opacity;
            EXPECT_EQ(r.markIndex, 0) << c.opacity;
        } else {
            ASSERT_EQ(slot, 0) << c.opacity;
            EXPECT_EQ(r.skidmarks[0].Colour, (Color32{0, 0, 0, static_cast<uint8_t>(c.alpha)})) << c.opacity;
        }
    }
}

TEST(SkidMarkRing, SectionsAreLiftedAndChainedAndTheFirstQuadHasNoArea) {
    SkidMarkRing r;
    int a = r.addSkidMark(Vec3{0, 0, 0}, kUp, 1.0f, -1);
    int b = r.addSkidMark(Vec3{0, 0, 0.5f}, kUp, 1.0f, a);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(r.skidmarks[0].Pos, (Vec3{0, 0.02f, 0}));
    EXPECT_EQ(r.skidmarks[0].LastIndex, -1);
    EXPECT_EQ(r.skidmarks[1].LastIndex, 0);
    // d = +z, n = +y: across = d × n points to −x; the edge points lie half a width either side.
    EXPECT_NEAR(r.skidmarks[1].Posl.x, -0.175f, 1e-6f);
    EXPECT_NEAR(r.skidmarks[1].Posr.x, 0.175f, 1e-6f);
    EXPECT_EQ(r.skidmarks[1].Tangent.w, 1.0f);
    // The first section borrows the second's edge points: a skid of two sections shows nothing.
    EXPECT_EQ(r.skidmarks[0].Posl, r.skidmarks[1].Posl);
    EXPECT_TRUE(r.meshUpdated);
    EXPECT_FLOAT_EQ(quadArea(r, 1), 0.0f);

    int c = r.addSkidMark(Vec3{0, 0, 1.0f}, kUp, 1.0f, b);
    EXPECT_NEAR(quadArea(r, 2), 0.35f * 0.5f, 1e-5f);
    // Both triangles face up, the side the window draws: (c − a) × (b − a) along the normal, the rule the
    // models' front faces follow (a mark wound the other way was culled and never seen).
    for (int k = 0; k < 2; ++k) {
        const Vec3& ta = r.vertices[r.triangles[c * 6 + k * 3 + 0]];
        const Vec3& tb = r.vertices[r.triangles[c * 6 + k * 3 + 1]];
        const Vec3& tc = r.vertices[r.triangles[c * 6 + k * 3 + 2]];
        EXPECT_GT(engine::cross(tc - ta, tb - ta).y, 0.0f) << "triangle " << k;
    }
    // Across the mark u runs 0 to 1; v is the game time the section was laid down (0 here), which the
    // window fades the mark by.
    EXPECT_EQ(r.uvs[8 + 3], (engine::Vec2{1, 0}));
}

TEST(SkidMarkRing, SpacingDecidesBetweenSkippingJoiningAndBreaking) {
    SkidMarkRing r;
    int first = r.addSkidMark(Vec3{0, 0, 0}, kUp, 1.0f, -1);
    // 0.2 apart: too close, nothing added, the chain stays on the first section.
    EXPECT_EQ(r.addSkidMark(Vec3{0, 0, 0.2f}, kUp, 1.0f, first), first);
    EXPECT_EQ(r.markIndex, 1);
    // The next point is measured against the first: 0.3 from it joins.
    int joined = r.addSkidMark(Vec3{0, 0, 0.3f}, kUp, 1.0f, first);
    EXPECT_EQ(r.skidmarks[joined].LastIndex, first);
    // 1.0 further: the skid is broken and a new strip starts, drawing nothing.
    int broken = r.addSkidMark(Vec3{0, 0, 1.3f}, kUp, 1.0f, joined);
    EXPECT_EQ(r.skidmarks[broken].LastIndex, -1);
    EXPECT_EQ(r.triangles[broken * 6 + 1], 0);
}

TEST(SkidMarkRing, TheRingWrapsAndANewSkidLeavesTheOldQuadInItsSlot) {
    SkidMarkRing r;
    const float step = 0.3f;
    const int n = SkidMarkRing::MAX_MARKS;
    int last = straightSkid(r, n, Vec3{}, step);
    EXPECT_EQ(last, n - 1);
    EXPECT_EQ(r.markIndex, 0);
    const Vec3 slotTwoCorner = r.vertices[8 + 2];

    // The 2049th section overwrites slot 0 and its quad joins it to slot 2047.
    last = r.addSkidMark(Vec3{0, 0, step * n}, kUp, 1.0f, last);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(r.skidmarks[0].LastIndex, n - 1);
    EXPECT_NEAR(r.vertices[2].z, step * n, 1e-2f);
    EXPECT_GT(quadArea(r, 0), 0.0f);

    // A new skid in slot 1 writes no quad, and a joined section there replaces the old one; a new skid
    // in slot 2 leaves the quad drawn there on the first pass.
    int other = r.addSkidMark(Vec3{50, 0, 0}, kUp, 1.0f, -1);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(r.addSkidMark(Vec3{50, 0, 10}, kUp, 1.0f, -1), 2);
    EXPECT_EQ(r.vertices[8 + 2], slotTwoCorner);
    EXPECT_GT(quadArea(r, 2), 0.0f);
}

TEST(SkidMarkRing, TwoWheelsKeepTheirOwnChains) {
    SkidMarkRing r;
    int left = -1, right = -1;
    for (int i = 0; i < 4; ++i) {
        left = r.addSkidMark(Vec3{-1, 0, 0.3f * i}, kUp, 1.0f, left);
        right = r.addSkidMark(Vec3{1, 0, 0.3f * i}, kUp, 1.0f, right);
    }
    EXPECT_EQ(r.skidmarks[left].LastIndex, left - 2);
    EXPECT_EQ(r.skidmarks[right].LastIndex, right - 2);
    EXPECT_NEAR(r.vertices[left * 4].x, -1.175f, 1e-5f);
}

TEST(SkidMarkRing, AnIndexOutsideTheRingStartsANewSkid) {
    SkidMarkRing r;
    EXPECT_EQ(r.addSkidMark(Vec3{}, kUp, 1.0f, 5000), 0);
    EXPECT_EQ(r.skidmarks[0].LastIndex, -1);
}
