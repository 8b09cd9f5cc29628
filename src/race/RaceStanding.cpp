/*
 * Computes standings and course checks from plain values, keeping no state between calls.
 */
#include "race/RaceStanding.h"

#include <array>

namespace race {

int livePlace(const Standing& player, std::span<const Standing> others) {
    int place = 1;
    for (const Standing& o : others)
        if (isAhead(o, player)) ++place;
    return place;
}

int gateStep(int next, int exited, int gateCount) {
    if (gateCount <= 0 || exited < 0 || exited >= gateCount) return 0;
    // C++ keeps the sign in %, hence the added gateCount. Heading for 17 of 18 and leaving gate 0:
    // -17 becomes 1, one gate missed, so the step is 2.
    const int ahead = ((exited - next) % gateCount + gateCount) % gateCount;
    // The distance gateCount - 1 is the gate just passed. On a course of three gates that is 2,
    // within the missable range, and would count without the second test.
    return ahead <= kGatesMissable && ahead < gateCount - 1 ? ahead + 1 : 0;
}

std::string_view placeWords(int place) {
    static constexpr std::array<std::string_view, 20> words = {
        "FIRST PLACE",     "SECOND PLACE",      "THIRD PLACE",      "FOURTH PLACE",     "FIFTH PLACE",
        "SIXTH PLACE",     "SEVENTH PLACE",     "EIGHTH PLACE",     "NINTH PLACE",      "TENTH PLACE",
        "ELEVENTH PLACE",  "TWELFTH PLACE",     "THIRTEENTH PLACE", "FOURTEENTH PLACE", "FIFTEENTH PLACE",
        "SIXTEENTH PLACE", "SEVENTEENTH PLACE", "EIGHTEENTH PLACE", "NINETEENTH PLACE", "TWENTIETH PLACE"};
    return place >= 1 && place <= static_cast<int>(words.size()) ? words[static_cast<size_t>(place - 1)]
                                                                 : std::string_view{};
}

bool againstCourse(engine::Vec2 v, engine::Vec2 dir, float minSpeed) {
    const float speed = v.length();
    // The test for zero still matters when minSpeed is 0.
    if (speed < minSpeed || speed <= 0) return false;
    // cos 120° = −0.5
    return v.x * dir.x + v.y * dir.y < -0.5f * speed * dir.length();
}

} // namespace race
