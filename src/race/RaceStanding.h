#pragma once
// The live standings of a race, without a scene: who is ahead, a car's step through the course's gates,
// the place in words, and driving against the course.
#include <span>
#include <string_view>

#include "platform/math/Math.h"

namespace race {

// Where a car stands: the gates of the course it has driven out of in order, and its distance to the
// next one (m).
struct Standing {
    int gates = 0;
    float toNext = 0;
};

// More gates is ahead; with as many, the one nearer to the next gate.
inline bool isAhead(const Standing& a, const Standing& b) {
    return a.gates != b.gates ? a.gates > b.gates : a.toNext < b.toNext;
}

// The player's live place: one plus the other cars ahead of it.
int livePlace(const Standing& player, std::span<const Standing> others);

// How far along the course a car moves when it drives out of gate `exited` while `next` is the gate it
// heads for: 1 for that gate, more when it missed up to kGatesMissable gates before it, 0 for any other
// (a gate already passed, driven out of again or backwards).
constexpr int kGatesMissable = 2;
int gateStep(int next, int exited, int gateCount);

// The place for the finish panel: "FIRST PLACE" … "TWENTIETH PLACE"; empty for any other.
std::string_view placeWords(int place);

// Whether a car moving with the ground velocity v (x, z; m/s) drives against the course's direction dir
// (unit): faster than minSpeed and more than 120° away from it.
bool againstCourse(engine::Vec2 v, engine::Vec2 dir, float minSpeed);

} // namespace race
