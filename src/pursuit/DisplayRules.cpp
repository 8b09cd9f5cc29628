/*
 * Holds the display rules as functions without state: callers keep the timers, counters and
 * distances and pass them in. Only rankPlayer changes its argument, leaving the list sorted.
 */
#include "pursuit/DisplayRules.h"

#include <algorithm>

namespace pursuit::display {

int rankPlayer(std::vector<float>& post, float player) {
    std::sort(post.begin(), post.end());
    // Compares exactly, so player must be a copy of an entry. For 20, 30, 30 and a player at 30
    // the place is 2.
    for (size_t i = 0; i < post.size(); ++i)
        if (post[i] == player) return static_cast<int>(i) + 1;
    return 0;
}

int totalPlayers(bool player, bool ai1, bool ai2, bool ai3) {
    int total = 0;
    if (player) total = 1;
    // The first AI car makes two even without a player, and a gap ends the count: AI2 without AI1
    // adds nothing.
    if (ai1) total = 2;
    if (ai1 && ai2) total = 3;
    if (ai1 && ai2 && ai3) total = 4;
    return total;
}

float tachometerAngle(float motorRPM) {
    // 0 rpm gives −175, 3500 gives 0, and the needle stops at 90 from 5300 up.
    return std::clamp(motorRPM / 20.0f - 175.0f, -180.0f, 90.0f);
}

int countdownPhase(float t) {
    if (t > 5) return 5;
    if (t > 4) return 4;
    // The bounds are strict, so a timer of exactly 2, 3 or 4 yields 0 and the current picture
    // stays.
    if (t > 3 && t < 4) return 3;
    if (t > 2 && t < 3) return 2;
    if (t > 1 && t < 2) return 1;
    return 0;
}

Wanted wantedLevel(float d, bool hasPlayer) {
    if (d > 250 || !hasPlayer || d == 0) return Wanted::None;
    if (d > 150 && d < 250) return Wanted::One;
    if (d > 75 && d < 150) return Wanted::Two;
    if (d > 1 && d < 75) return Wanted::Three;
    // Reached at exactly 75, 150 or 250 and for distances above 0 up to 1.
    return Wanted::Unchanged;
}

int nextLightNum(int lightNum) {
    // A count outside the cycle, such as a starting 0, enters it at 1.
    return lightNum >= 12 || lightNum < 1 ? 1 : lightNum + 1;
}

LightPhase policePhase(int n) {
    switch (n) {
    case 1:
    case 3:
        return LightPhase::Red;
    case 5:
    case 7:
        return LightPhase::Blue;
    case 2:
    case 4:
    case 6:
    case 8:
        return LightPhase::Dark;
    default:
        return LightPhase::Unchanged;
    }
}

LightPhase swapPhase(int n) {
    LightPhase p = policePhase(n);
    return p == LightPhase::Dark ? LightPhase::Unchanged : p;
}

engine::Vec3 followPosition(const engine::Vec3& target, float yaw, float distance, float h) {
    engine::Vec3 back = engine::Quat::euler(0, yaw, 0) * engine::Vec3::forward() * distance;
    engine::Vec3 p = target - back;
    p.y = h;
    return p;
}

} // namespace pursuit::display
