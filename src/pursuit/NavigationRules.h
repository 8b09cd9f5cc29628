#pragma once
// Route following, obstacle rays and the police chase decision of a computer-driven kit car, as pure
// functions over the car's demands. Positions "in the car's frame" have x to the right and z forward.
#include "platform/math/Math.h"

namespace pursuit::navigation {

// Frames with an obstacle ahead after which the car backs out, and after which it gives up reversing
// with its reverse power and starts counting again.
constexpr float kStuckBackOut = 250;
constexpr float kStuckGiveUp = 500;
// Half-width of the band around NextWay from which the reach radius is drawn each step.
constexpr float kReachSpread = 5;
// Side rays are turned this far (degrees) about the car's up axis and are half as long as the front ray.
constexpr float kSideRayAngle = 12.5f;
constexpr float kSideRaySteer = 5;

// The demands route following and the rays write (a view of ISpeed's live state).
struct Demands {
    float steer = 0;
    float carPower = 0;
    float accel = 0;
    bool brake = false;
    bool slow = false;
    bool turbo = false;
    bool shifmotor = false;
    bool backward = false;
    bool sideRaysL = false;
    bool sideRaysR = false;
};

// Length of the front ray at a speed; the side rays are half of it.
inline float rayLength(float speed) {
    return 25.0f + 0.25f * speed;
}

// The front ray's effect. `stuck` counts frames with an obstacle ahead; past kStuckBackOut the car backs out
// with the reverse power demand, and past kStuckGiveUp the count restarts.
void frontRay(bool hit, Demands& d, float& stuck, float carPowerF, float carPowerR);
// The side rays' effect. hitR is the ray turned −12.5° (to the car's left, as angles about the up axis are
// clockwise), which reports as SideRaysR; hitL is the one turned +12.5°, reported as SideRaysL.
void sideRays(bool hitR, bool hitL, Demands& d);

// Where the route index goes at the start of a navigation step: past the end it wraps to 0 and a lap is
// counted. Returns true when it wrapped.
bool wrapWaypoint(int& currentWaypoint, int& lap, int pointCount);

// Steering, braking, slowing and boost demands towards `aim` with `next` the waypoint after it (both in
// the car's frame).
void routeDemands(Demands& d, const engine::Vec3& aim, const engine::Vec3& next, float speed,
                  float maxSteerAngle);

// A waypoint counts as reached when the radius drawn from [NextWay − 5, NextWay + 5] exceeds its distance;
// `unit` is the uniform draw in [0, 1].
inline float reachRadius(float nextWay, float unit) {
    return nextWay - kReachSpread + 2 * kReachSpread * unit;
}

// The police decision: chase while the target exists and lies within range.
inline bool chases(bool hasTarget, float rangeChase, float distance) {
    return hasTarget && rangeChase > distance;
}

// The route index that `closest` may follow, or −1 when the index lies past the "Way" objects or the route
// itself (a route shorter than the list of "Way" objects must not be read past its end).
int closestIndex(int currentWaypoint, int wayObjectCount, int pointCount);

} // namespace pursuit::navigation
