// Stepping through a roster with skipped cars: never past either end, never without bound.
#include <gtest/gtest.h>

#include "garage/Roster.h"

using garage::carToGoTo;
using garage::stepRoster;

TEST(Roster, StepsOverSkippedCarsAndStopsAtTheEnds) {
    const std::vector<bool> none(5, false);
    const std::vector<bool> third{false, false, true, false, false};
    const std::vector<bool> ends{true, false, false, false, true};
    const std::vector<bool> all(4, true);
    // From 1 upwards in third, car 2 is skipped and the step lands on 3. From 3 upwards in ends,
    // only the skipped car 4 is left, so the position stays 3. A start of 9 in a roster of four
    // comes back as 3, the last index, even though every car is skipped.
    struct Case {
        const std::vector<bool>* skipped;
        int from, direction, expected;
    } cases[] = {
        {&none, 0, +1, 1},  {&none, 4, +1, 4},  {&none, 0, -1, 0}, {&none, 3, -1, 2},
        {&third, 1, +1, 3}, {&third, 3, -1, 1}, {&ends, 3, +1, 3}, {&ends, 1, -1, 1},
        {&ends, 2, +1, 3},  {&all, 2, +1, 2},   {&all, 9, -1, 3},  {&third, 2, +1, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stepRoster(*c.skipped, c.from, c.direction), c.expected)
            << "from " << c.from << " direction " << c.direction;
    // An empty roster answers 0, which is not a valid index there.
    EXPECT_EQ(stepRoster({}, 0, +1), 0);
}

TEST(Roster, ArrowsShowWhereThereIsACarToGoTo) {
    const std::vector<bool> ends{true, false, false, false, true};
    // Car 0 lies to the left but is skipped, so the arrow must stay hidden although the position
    // is not at the end.
    EXPECT_FALSE(carToGoTo(ends, 1, -1));
    EXPECT_TRUE(carToGoTo(ends, 1, +1));
    EXPECT_FALSE(carToGoTo(ends, 3, +1));
    const std::vector<bool> none(3, false);
    EXPECT_FALSE(carToGoTo(none, 0, -1));
    EXPECT_TRUE(carToGoTo(none, 0, +1));
    EXPECT_FALSE(carToGoTo(none, 2, +1));
}
