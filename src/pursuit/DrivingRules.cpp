/*
 * Computes the parts of the car's driving step from values passed in and keeps no state: the
 * caller owns the timer, gearbox, slip and boost values, which are updated through references.
 * Gear index 0 is reverse, and neutral is a separate flag on top of it. automaticGear only advises
 * a change; shiftUp and shiftDown carry it out or refuse it. Several results fall back to a finite
 * value when the arithmetic overflows or yields NaN.
 */
#include "pursuit/DrivingRules.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"

namespace pursuit::driving {

using engine::lerp;
using engine::moveTowards;

bool tickStartTimer(bool& engine, float& startTimer) {
    if (engine) return false;
    if (startTimer > 0) startTimer -= kStartTimerPerFrame;
    if (startTimer > 0) return false;
    engine = true;
    startTimer = 0;
    return true;
}

GearChange automaticGear(int currentGear, float accel, float speed, float motorRPM, float shiftUpRPM,
                         float shiftDownRPM, bool brake) {
    // This rule settles gear 0 under acceleration by itself: at a speed of 5 or more the gear
    // holds, whatever the engine speed says below.
    if (currentGear == 0 && accel > 0) return speed < 5 ? GearChange::Up : GearChange::None;
    if (motorRPM > shiftUpRPM && accel > 0 && speed > 10 && !brake) return GearChange::Up;
    // Stopping at gear 2 keeps the automatic box from dropping out of first into reverse.
    if (motorRPM < shiftDownRPM && currentGear >= 2) return GearChange::Down;
    return GearChange::None;
}

bool shiftUp(Gearbox& g, int gearCount, bool automatic, float now) {
    // The last valid index is gearCount − 1, so an empty ratio list refuses every change.
    if (now < g.shiftDelay || g.currentGear >= gearCount - 1) return false;
    // An automatic box goes straight from gear 0 to 1. A manual one in reverse needs two calls,
    // the first setting neutral and the second engaging 1.
    if (automatic || g.currentGear != 0) {
        ++g.currentGear;
    } else if (g.neutral) {
        g.currentGear = 1;
        g.neutral = false;
    } else {
        g.neutral = true;
    }
    g.shiftTime = 1.5f;
    // Holds off the next change in either direction for a second: after a shift at level time 10,
    // calls before 11 are refused.
    g.shiftDelay = now + 1.0f;
    return true;
}

bool shiftDown(Gearbox& g, int gearCount, bool automatic, float now) {
    if (now < g.shiftDelay || (g.currentGear <= 0 && !g.neutral) || gearCount <= 0) return false;
    if (automatic) {
        // An automatic box never sits below reverse, even if it was left in neutral.
        g.currentGear = std::max(0, g.currentGear - 1);
    } else if (g.currentGear == 1) {
        // Manual steps down from 2 run 1, then gear 0 with neutral set, then reverse once the flag
        // is cleared.
        if (!g.neutral) {
            g.currentGear = 0;
            g.neutral = true;
        }
    } else if (g.currentGear <= 0) {
        g.neutral = false;
    } else {
        --g.currentGear;
    }
    g.shiftTime = 2.0f;
    g.shiftDelay = now + 0.1f;
    return true;
}

float nextMotorRpm(float motorRPM, float averageWheelRpm, float ratio) {
    // The wheels pull the engine speed over by 5% a step: 2000 rpm against a wheel side of 4000
    // gives 2100. The absolute value lets a reverse ratio of either sign raise it.
    float rpm = 0.95f * motorRPM + 0.05f * std::fabs(averageWheelRpm * ratio);
    if (!std::isfinite(rpm)) return 0;
    return rpm > kRpmCut ? kRpmCutTo : rpm;
}

float efficiency(std::span<const float> table, float step, float motorRPM) {
    if (table.empty() || !(step > 0)) return 1.0f;
    // With a step of 250, 1100 rpm gives 4.4 and so entry 4. The two tests that follow keep the
    // cast within the table and send NaN to the first entry.
    float index = motorRPM / step;
    if (!(index > 0)) return table.front();
    if (index >= static_cast<float>(table.size())) return table.back();
    return table[static_cast<size_t>(index)];
}

float gearRatio(std::span<const float> gears, int gear) {
    if (gears.empty()) return 0;
    return gears[static_cast<size_t>(std::clamp(gear, 0, static_cast<int>(gears.size()) - 1))];
}

float steerLock(float steer, float maxSteer, float speed, float maxSteerAngle) {
    // std::clamp needs its low bound not above its high one, hence the test against 1. A steer of
    // 1, maxSteer 25, speed 60 and maxSteerAngle 15 divide by 4 and give 6.25 degrees.
    float divisor = maxSteerAngle > 1 ? std::clamp(speed / maxSteerAngle, 1.0f, maxSteerAngle) : 1.0f;
    return clampToLock(steer * maxSteer / divisor, maxSteer);
}

float clampToLock(float angle, float maxSteer) {
    const float lock = std::fabs(maxSteer);
    return std::isfinite(angle) ? std::clamp(angle, -lock, lock) : 0.0f;
}

BrakeResult brakeAndGrip(bool brake, float accel, bool backWheel, bool neutral, float speed, float steer,
                         float brakePower, float& slip) {
    if (brake || accel < 0) {
        // A negative accel brakes all wheels, while brake alone acts on the back ones and leaves a
        // front wheel's slip as it was.
        if (!(accel < 0 || backWheel)) return {WheelBrake::Untouched, 0};
        // Braking with the throttle open drives slip towards 5, and gripStiffness divides by slip,
        // so the tyre loses grip.
        if (brake && accel > 0)
            slip = lerp(slip, 5.0f, 0.01f * accel);
        else if (speed > 1)
            slip = lerp(slip, 1.0f, 0.002f);
        else
            slip = lerp(slip, 1.0f, 0.02f);
        return {WheelBrake::Braked, brakePower};
    }
    // Above 100 the target grows with steering, so 0.5 of steer gives 1.5; at a standstill it is
    // tiny, which makes the grip stiff.
    float target = speed > 100 ? std::fabs(steer) + 1.0f : speed > 0 ? 1.5f : 0.01f;
    slip = lerp(slip, target, 0.02f);
    return {WheelBrake::Free, (accel == 0 || neutral) ? 1000.0f : 0.0f};
}

float gripStiffness(float stiffness, float slip, float slip2) {
    // The slip reducers never fall below the standstill target, but a scene may set them to 0.
    float reducer = std::max(slip + slip2, 0.01f);
    float s = stiffness / reducer;
    return std::isfinite(s) ? std::max(s, 0.0f) : 0.0f;
}

bool boostStep(Boost& b, const BoostInputs& in) {
    // Requiring shift to be false sends the call after a boosting one to the resting branch. At dt
    // 0.02 a pair of calls drains 0.2 and refills 0.1.
    bool boosting = !b.shift && in.currentGear >= 2 && in.speed > 50 && b.shifmotor &&
                    std::fabs(in.steer) < 0.2f && !in.brake;
    if (boosting) {
        b.shift = true;
        // Once the store is found empty, boosting stays barred until the resting branch sees more
        // than 20 in it, which prevents rapid switching around zero.
        if (b.powerShift == 0) b.shifmotor = false;
        b.powerShift = moveTowards(b.powerShift, 0.0f, 10.0f * in.dt);
        b.curTorque = b.powerShift > 0 ? in.shiftPower : in.carPower;
    } else {
        b.shift = false;
        if (b.powerShift > 20) b.shifmotor = true;
        b.powerShift = moveTowards(b.powerShift, 100.0f, 5.0f * in.dt);
        b.curTorque = in.carPower;
    }
    return boosting;
}

DriveTorque driveTorque(const DriveInputs& in) {
    if (std::fabs(in.wheelRpm) > std::fabs(in.wantedRPM) || in.brake || in.accel == 0 || in.neutral)
        return {};
    bool underLimit = (in.speed < in.limitForward && in.currentGear > 0) ||
                      (in.speed < in.limitBackward && in.currentGear == 0);
    // If the caller feeds the result back, torque builds up: a demand of 100 gives 100, 190, 271
    // and approaches 1000.
    if (underLimit) return {in.demand + 0.9f * in.previousMotorTorque, false};
    return {0, true};
}

float enginePitch(float motorRPM, float idleRPM, float shiftUpRPM) {
    float span = shiftUpRPM - idleRPM;
    if (span == 0) return 1.0f;
    // Idle at 1000 and shift-up at 5000 give a pitch of 1.5 at idle and 2 at 3000 rpm.
    float p = (motorRPM - idleRPM) / span + 1.5f;
    if (!std::isfinite(p)) return 1.0f;
    return std::clamp(p, 1.0f, 3.0f);
}

float wheelModelHeight(float localY, float heightAboveContact, float radius, float topY) {
    float y = localY - (heightAboveContact - radius);
    if (!std::isfinite(y)) return topY;
    // The min keeps the bounds in order when topY lies below −10.
    return std::clamp(y, std::min(-10.0f, topY), topY);
}

float spinAngle(float angle, float rpm, float dt) {
    float a = angle + dt * rpm * 360.0f / 60.0f;
    if (!std::isfinite(a)) return 0;
    a = std::fmod(a, 360.0f);
    // fmod keeps the sign, so a wheel turning backwards to −10 is stored as 350.
    return a < 0 ? a + 360.0f : (a >= 360.0f ? 0.0f : a);
}

} // namespace pursuit::driving
