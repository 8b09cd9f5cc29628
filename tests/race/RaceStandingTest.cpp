#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/RaceRules.h"
#include "race/RaceStanding.h"

using namespace race;

TEST(RaceStanding, LivePlaceByGatesThenDistanceToTheNext) {
    struct Case {
        Standing player;
        std::vector<Standing> others;
        int place;
    } cases[] = {
        {{3, 40}, {}, 1},
        {{3, 40}, {{2, 1}, {2, 5}}, 1},            // fewer gates, however near their next one
        {{3, 40}, {{4, 90}, {3, 10}, {3, 60}}, 3}, // one gate ahead, and one nearer the same gate
        {{0, 12}, {{0, 20}, {0, 30}, {0, 11}, {0, 40}, {0, 50}}, 2}, // the grid, before the line
        {{5, 8}, {{5, 8}}, 1},                                       // level: not ahead
    };
    for (const Case& c : cases)
        EXPECT_EQ(livePlace(c.player, c.others), c.place) << c.player.gates << " gates, " << c.others.size();
}

TEST(RaceStanding, GateStepsRoundTheCourse) {
    struct Case {
        int next, exited, count, step;
    } cases[] = {
        {0, 0, 18, 1},  {5, 5, 18, 1},  {17, 17, 18, 1}, // the gate it heads for
        {0, 1, 18, 2},  {4, 6, 18, 3},                   // one or two missed before it
        {4, 7, 18, 0},                                   // too far on to be this car's
        {5, 4, 18, 0},  {0, 17, 18, 0},                  // the gate just passed, again
        {17, 0, 18, 2},                                  // missed the last, on over the line
        {1, 0, 3, 0},   {0, 1, 3, 2},                    // a short course: behind is never ahead
        {0, 18, 18, 0}, {0, -1, 18, 0}, {0, 0, 0, 0},    // not a gate of the course
    };
    for (const Case& c : cases)
        EXPECT_EQ(gateStep(c.next, c.exited, c.count), c.step)
            << c.next << "->" << c.exited << " of " << c.count;
}

TEST(RaceStanding, PlaceInWordsAndCountTexts) {
    EXPECT_EQ(placeWords(1), "FIRST PLACE");
    EXPECT_EQ(placeWords(3), "THIRD PLACE");
    EXPECT_EQ(placeWords(6), "SIXTH PLACE");
    EXPECT_EQ(placeWords(20), "TWENTIETH PLACE");
    EXPECT_EQ(placeWords(0), "");
    EXPECT_EQ(placeWords(21), "");

    EXPECT_EQ(std::string(countText("", 3, 6)), "3 / 6");
    EXPECT_EQ(std::string(countText("CP ", 12, 18)), "CP 12 / 18");
}

TEST(RaceStanding, AgainstTheCourse) {
    const engine::Vec2 east{1, 0};
    struct Case {
        engine::Vec2 velocity;
        bool against;
    } cases[] = {
        {{-20, 0}, true},                                       // straight back
        {{-10, 15}, true},                                      // about 124° off
        {{-10, 18}, false},                                     // about 119° off: across, not against
        {{20, 0}, false},   {{0, 20}, false}, {{-2, 0}, false}, // slower than the least speed
    };
    for (const Case& c : cases)
        EXPECT_EQ(againstCourse(c.velocity, east, 3), c.against) << c.velocity.x << "," << c.velocity.y;
}
