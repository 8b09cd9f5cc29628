/*
 * Turns obstacle hits and waypoint positions into a car's driving demands. The state between steps
 * sits in the caller's Demands and counters, so the same objects have to come back on each call:
 * sideRays leaves flags that routeDemands reads, and the stuck count grows from call to call.
 */
#include "pursuit/NavigationRules.h"

#include <algorithm>
#include <cmath>

namespace pursuit::navigation {

void frontRay(bool hit, Demands& d, float& stuck, float carPowerF, float carPowerR) {
    if (hit) {
        d.brake = true;
        stuck += 1;
        d.carPower = 0;
        // Backing out starts on hit 251 in a row and lasts through hit 501, where the count
        // returns to 0 and the next hit brakes again.
        if (stuck > kStuckBackOut) {
            d.brake = false;
            d.backward = true;
            d.accel = -d.accel;
            // The driving step sets the throttle sign again every step and an automatic box never sits in
            // reverse, so backing out needs the reverse power demand until the road ahead clears.
            d.carPower = carPowerR;
        }
    } else {
        d.carPower = carPowerF;
        d.brake = false;
        stuck = 0;
    }
    if (stuck > kStuckGiveUp) {
        d.carPower = carPowerR;
        stuck = 0;
    }
}

void sideRays(bool hitR, bool hitL, Demands& d) {
    if (hitR) {
        d.brake = true;
        // The left flag still holds the previous call's result here, while the test below sees the
        // right flag of this call, so two fresh hits steer -5.
        if (!d.sideRaysL) d.steer = -kSideRaySteer;
    }
    d.sideRaysR = hitR;
    if (hitL) {
        d.brake = true;
        if (!d.sideRaysR) d.steer = kSideRaySteer;
    }
    d.sideRaysL = hitL;
}

bool wrapWaypoint(int& currentWaypoint, int& lap, int pointCount) {
    // An empty route wraps, and counts a lap, on each call.
    if (currentWaypoint < pointCount && currentWaypoint >= 0) return false;
    currentWaypoint = 0;
    ++lap;
    return true;
}

void routeDemands(Demands& d, const engine::Vec3& aim, const engine::Vec3& next, float speed,
                  float maxSteerAngle) {
    if (!(d.sideRaysL && d.sideRaysR)) d.steer = aim.x;
    d.brake = next.length() < speed && speed > 50;
    float dis = aim.length();
    // std::clamp needs its lower bound at or below the upper one, so a negative angle is made
    // positive first.
    float lock = std::fabs(maxSteerAngle);
    d.steer = std::clamp(d.steer, -lock, lock);
    if (dis < speed && std::fabs(next.x) > 10 && speed > 35) d.slow = true;
    if (dis < speed && std::fabs(next.x) > 20 && d.accel > 0.01f && speed > 35 && d.slow) {
        d.shifmotor = false;
        d.turbo = false;
    } else {
        d.slow = false;
        d.brake = false;
        d.shifmotor = true;
        d.turbo = true;
    }
}

int closestIndex(int currentWaypoint, int wayObjectCount, int pointCount) {
    if (currentWaypoint < 0 || currentWaypoint >= wayObjectCount || currentWaypoint >= pointCount) return -1;
    return currentWaypoint;
}

} // namespace pursuit::navigation
