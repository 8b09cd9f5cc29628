#pragma once
// The helicopter's decisions as pure functions: how the target moved, the attack check, the lock roll, the
// break-away aim step and the height measure.
#include "platform/math/Math.h"

namespace pursuit::heli {

enum class AIState { Idle = 0, Patrol = 1, Chase = 2, Turn = 3 };
enum class TargetBehavior { Static = 0, Moving = 1, Flying = 2 };

// Seconds between the checks of the Turn state.
constexpr float kTurnPeriod = 7;
// A roll of a uniform integer in [0, 100) above this locks a candidate (19 in 100).
constexpr int kLockRollAbove = 80;
// Rotor spin, degrees per second.
constexpr float kRotorSpeed = 2000;

TargetBehavior classifyTargetMove(const engine::Vec3& previous, const engine::Vec3& now);

enum class Attack { None, HideSpot, ShowSpot, BreakAway };
// The attack check on a position: hides the light beyond the attack radius, shows it for a candidate in
// the attack cone, and breaks away when that candidate is also within the radius.
Attack attackCheck(const engine::Vec3& candidate, const engine::Vec3& position, const engine::Vec3& forward,
                   float targetDistance, float distanceAttack, float attackDirection);

inline bool lockRoll(int roll) {
    return roll > kLockRollAbove;
}

// The aim point's per-frame step while turning away (not scaled by time).
inline engine::Vec3 turnAimStep(const engine::Vec3& forward, const engine::Vec3& directionTurn, float speed) {
    return {(forward.x + directionTurn.x) * speed, 0.5f * speed, (forward.z + directionTurn.z) * speed};
}

// Height above the terrain: y rounded to the nearest integer (halves to even) minus the terrain height.
float heightAbove(float y, bool hasTerrain, float terrainHeight);

} // namespace pursuit::heli
