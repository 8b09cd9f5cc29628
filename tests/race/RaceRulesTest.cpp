/*
 * Checks the race rules as plain functions, mostly from tables of input and expected output,
 * without a scene or frames. The class filter needs more: filteredGrid replays the per-entry steps
 * on a model of 19 cars and slots, and the test compares the grid that results with the entries
 * the shuffle may permute. The last test inspects the lines and spheres returned for a set of
 * waypoints.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "race/RaceRules.h"

using namespace race;

TEST(RaceRules, ClockAndSpeedTexts) {
    // Fractions are cut off, not rounded, and a negative time shows as zero. Minutes wrap at the
    // hour: 3725 s is 62 minutes 5 seconds and reads 02:05.
    struct Clock {
        float seconds;
        const char* suffix;
        const char* text;
    } clocks[] = {{0, "", "00:00"},
                  {61.9f, "", "01:01"},
                  {90, " Time", "01:30 Time"},
                  {3725, " Time", "02:05 Time"},
                  {59.999f, "", "00:59"},
                  {-3, "", "00:00"}};
    for (const Clock& c : clocks)
        EXPECT_EQ(std::string(clockText(c.seconds, c.suffix)), c.text) << c.seconds;

    // Speeds round to the nearest whole number, a half going up (86.5 gives 87), and −0.3 must not
    // show a minus sign.
    struct Speed {
        double kmh;
        const char* text;
    } speeds[] = {{0, "0 KM"}, {36.0, "36 KM"}, {86.5, "87 KM"}, {-0.3, "0 KM"}, {199.49, "199 KM"}};
    for (const Speed& s : speeds)
        EXPECT_EQ(std::string(speedText(s.kmh)), s.text) << s.kmh;
}

TEST(RaceRules, TriggerExitsByTagAndDriver) {
    EXPECT_EQ(classifyExit("Pos", true), ExitKind::Checkpoint);
    EXPECT_EQ(classifyExit("Pos", false), ExitKind::Checkpoint);
    EXPECT_EQ(classifyExit("Finish", true), ExitKind::PlayerFinish);
    EXPECT_EQ(classifyExit("Finish", false), ExitKind::OpponentFinish);
    EXPECT_EQ(classifyExit("Untagged", true), ExitKind::Ignored);
    EXPECT_EQ(classifyExit("Obstacle", false), ExitKind::Ignored);

    EXPECT_FALSE(armsFinish(15, true));
    EXPECT_TRUE(armsFinish(16, true));
    EXPECT_FALSE(armsFinish(40, false)); // opponents never arm the line
}

TEST(RaceRules, FinishDecisions) {
    // The place is finishedBefore plus one, even when the result stays undecided. A race ignores
    // the limit, so 100 against 0 still wins; a time trial includes it, so 60.0 wins and 60.01
    // loses.
    struct Case {
        const char* mode;
        int finishedBefore;
        float time, limit;
        int place;
        FinishResult result;
    } cases[] = {
        {"Race", 0, 100, 0, 1, FinishResult::Win},       {"Race", 2, 100, 0, 3, FinishResult::Loss},
        {"Time", 0, 60.0f, 60, 1, FinishResult::Win},    {"Time", 0, 60.01f, 60, 1, FinishResult::Loss},
        {"City", 0, 10, 60, 1, FinishResult::Undecided}, {"", 1, 10, 60, 2, FinishResult::Undecided},
    };
    for (const Case& c : cases) {
        FinishOutcome o = decideFinish(c.mode, c.finishedBefore, c.time, c.limit);
        EXPECT_EQ(o.place, c.place) << c.mode << c.finishedBefore;
        EXPECT_EQ(o.result, c.result) << c.mode << c.time;
    }
}

// Runs the class filter over a grid of 19 cars that stand on slots 0 … 18 and returns, per slot, the car
// standing on it (−1 for none) after the filter and after applying a shuffle permutation of the four
// shuffled entries.
static std::array<int, 19> filteredGrid(const char* cls) {
    std::array<int, 19> carAt;  // slot -> car
    std::array<int, 19> slotOf; // car -> slot (−1 removed)
    for (int i = 0; i < 19; ++i)
        carAt[i] = slotOf[i] = i;
    for (int i = 0; i < 19; ++i) {
        GridStep s = gridStep(cls, i);
        // Read before the removal sets slotOf[i] to −1, because a car moved onto this entry's own
        // slot still needs the number.
        int own = slotOf[i];
        if (s.remove) {
            // Another car may have been moved onto this slot earlier, so it is emptied only while
            // car i still stands there.
            if (own >= 0 && carAt[own] == i) carAt[own] = -1;
            slotOf[i] = -1;
        }
        if (s.moveEntry >= 0) {
            int target = s.ontoOwnSlot ? own : 10;
            int mover = s.moveEntry;
            // The mover leaves its old slot before taking the new one. For Khareji, car 6 ends on
            // slot 10: slot 6 is emptied, slotOf[6] becomes 10 and carAt[10] becomes 6.
            if (slotOf[mover] >= 0 && carAt[slotOf[mover]] == mover) carAt[slotOf[mover]] = -1;
            slotOf[mover] = target;
            carAt[target] = mover;
        }
    }
    return carAt;
}

TEST(RaceRules, ClassFilterKeepsFiveOpponentsOnTheFiveSlots) {
    std::array<int, 19> kh = filteredGrid("Khareji");
    EXPECT_EQ(kh[5], 5);
    EXPECT_EQ(kh[9], 9);
    EXPECT_EQ(kh[10], 6);
    EXPECT_EQ(kh[11], 11);
    EXPECT_EQ(kh[12], 12);

    std::array<int, 19> ir = filteredGrid("Irani");
    EXPECT_EQ(ir[5], 14);
    EXPECT_EQ(ir[9], 17);
    EXPECT_EQ(ir[10], 18);
    EXPECT_EQ(ir[11], 11);
    EXPECT_EQ(ir[12], 15);

    for (const char* cls : {"Khareji", "Irani"}) {
        std::array<int, 19> g = filteredGrid(cls);
        std::set<int> onGrid;
        for (int slot = 0; slot < 19; ++slot)
            if (g[slot] >= 0) onGrid.insert(slot);
        EXPECT_EQ(onGrid, (std::set<int>{5, 9, 10, 11, 12})) << cls;
        // The shuffle permutes exactly the cars that stand on slots 5, 9, 11 and 12.
        std::array<int, 4> sh = shuffledEntries(cls);
        // For Irani these are cars 14, 17, 11 and 15; car 18 on slot 10 stays out of the shuffle.
        EXPECT_EQ((std::set<int>(sh.begin(), sh.end())), (std::set<int>{g[5], g[9], g[11], g[12]})) << cls;
    }
    // Car 6 has to survive the Khareji mask because it fills slot 10. Index 19 is one past the
    // last car and must remove nothing.
    EXPECT_EQ(kKharejiRemoved & (1u << 6), 0u);
    EXPECT_FALSE(gridStep("Khareji", 19).remove);
    EXPECT_FALSE(gridStep("Irani", 17).remove);
}

#include "race/QuorlPositionSystemWayPoint.h"

TEST(WaypointDrawing, ALoopOfThreeOrMoreAndASingleLineForTwo) {
    using engine::Vec3;
    Vec3 a{0, 0, 0}, b{10, 0, 0}, c{10, 0, 10}, d{0, 0, 10};
    WaypointDrawing two = waypointDrawing({&a, &b});
    EXPECT_EQ(two.lines.size(), 1u);
    EXPECT_EQ(two.spheres.size(), 4u);
    EXPECT_EQ(two.spheres[1].radius, 20);
    EXPECT_TRUE(two.spheres[1].wire);
    EXPECT_EQ(two.spheres[0].colour, (engine::Color{0, 1, 1, 0.3f}));

    WaypointDrawing four = waypointDrawing({&a, &b, &c, &d});
    ASSERT_EQ(four.lines.size(), 4u); // three segments and the closing line
    bool closes = false;
    for (const auto& l : four.lines)
        closes = closes || (l.from == d && l.to == a);
    EXPECT_TRUE(closes);

    // A null entry gets no spheres and breaks the segments on both sides; with only three entries
    // the closing line goes as well.
    WaypointDrawing gap = waypointDrawing({&a, nullptr, &c});
    EXPECT_EQ(gap.lines.size(), 0u);
    EXPECT_EQ(gap.spheres.size(), 4u);

    // A missing second waypoint of five: the segments 2-3 and 3-4, and the loop still closes.
    Vec3 e{-10, 0, 5};
    WaypointDrawing late = waypointDrawing({&a, nullptr, &c, &d, &e});
    ASSERT_EQ(late.lines.size(), 3u);
    // The closing line is expected second, not last, so this check depends on the order in which
    // the lines are produced.
    EXPECT_TRUE(late.lines[1].from == e && late.lines[1].to == a);
}
