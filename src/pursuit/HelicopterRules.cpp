/*
 * Stateless arithmetic that sorts a target's movement, chooses the attack step from range and aim,
 * and measures height.
 */
#include "pursuit/HelicopterRules.h"

#include <cfenv>
#include <cmath>

namespace pursuit::heli {

TargetBehavior classifyTargetMove(const engine::Vec3& previous, const engine::Vec3& now) {
    if ((now - previous).sqrLength() < 1e-10f) return TargetBehavior::Static;
    return std::fabs(now.y - previous.y) > 0.5f ? TargetBehavior::Flying : TargetBehavior::Moving;
}

Attack attackCheck(const engine::Vec3& candidate, const engine::Vec3& position, const engine::Vec3& forward,
                   float targetDistance, float distanceAttack, float attackDirection) {
    if (targetDistance > distanceAttack) return Attack::HideSpot;
    float d = engine::dot((candidate - position).normalized(), forward);
    // Negated so that a NaN dot product also ends in None.
    if (!(d >= attackDirection)) return Attack::None;
    // With a radius of 300, a candidate in the cone gives BreakAway at 299 and ShowSpot at exactly
    // 300; 301 has already returned HideSpot.
    return targetDistance < distanceAttack ? Attack::BreakAway : Attack::ShowSpot;
}

float heightAbove(float y, bool hasTerrain, float terrainHeight) {
    if (!hasTerrain) return y;
    // The default rounding mode rounds halves to even.
    return std::nearbyint(y) - terrainHeight;
}

} // namespace pursuit::heli
