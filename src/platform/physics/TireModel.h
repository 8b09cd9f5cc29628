#pragma once
// The tyre and wheel-spin arithmetic of Wheel, as pure functions (no world needed), inline: the wheel
// update calls them for every wheel four to eight times a physics step.
//
// Slip conventions:
//   forward slip  (ground speed − wheel surface speed) / max(|ground speed|, kMinSlipSpeed) along the
//                 rolling direction: negative while driving (the wheel spins faster than the ground
//                 passes), positive while braking, 1 for a locked wheel sliding forward
//   sideways slip atan(v_side / max(|v_forward|, kMinSlipSpeed)) in radians, positive when the contact
//                 slides to the wheel's right
// Tyre forces oppose the slip.
#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"

namespace engine {

// Grip as a function of slip: rises from (0, 0) to (extremumSlip, extremumValue) with a flat top, then
// eases to (asymptoteSlip, asymptoteValue) and stays there. The value times stiffness times the load is
// the force. Defaults are those of the forward curve of an ordinary road tyre.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
};

// Suspension spring: spring in N/m, damper in N·s/m, targetPosition as a fraction of the travel at which
// the loaded wheel rests (0 fully extended, 1 fully compressed).
struct JointSpring {
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;
};

namespace tire {

constexpr float kMinSlipSpeed = 1.0f; // m/s

// Curve value at |slip| (the sign of slip is ignored), before stiffness.
inline float curveValue(const WheelFrictionCurve& c, float slip) {
    float s = std::fabs(slip);
    float es = std::max(c.extremumSlip, 1e-4f);
    if (s <= es) {
        // ev·t·(2 − t): slope 2·ev/es at the origin, flat at the extremum.
        float t = s / es;
        return c.extremumValue * t * (2.0f - t);
    }
    float as = c.asymptoteSlip;
    if (as <= es || s >= as) return c.asymptoteValue;
    float t = (s - es) / (as - es);
    float smooth = t * t * (3.0f - 2.0f * t);
    return c.extremumValue + (c.asymptoteValue - c.extremumValue) * smooth;
}
inline float forwardSlip(float groundSpeed, float wheelSurfaceSpeed) {
    return (groundSpeed - wheelSurfaceSpeed) / std::max(std::fabs(groundSpeed), kMinSlipSpeed);
}
inline float sidewaysSlip(float forwardSpeed, float sideSpeed) {
    return std::atan(sideSpeed / std::max(std::fabs(forwardSpeed), kMinSlipSpeed));
}

// Suspension force along the axis, N, never pulling: the sprung weight's share plus spring and damper
// about the target. compression and travel in m, compressionSpeed in m/s (positive while compressing).
inline float suspensionForce(const JointSpring& s, float sprungWeight, float compression, float travel,
                             float compressionSpeed) {
    float f =
        sprungWeight + s.spring * (compression - s.targetPosition * travel) + s.damper * compressionSpeed;
    return std::max(f, 0.0f);
}

// Load on a wheel with the anti-roll bar to its partner across the axle, N: the suspension's load plus
// stiffness (N/m) times how much more this wheel is compressed than the partner (m; a wheel in the air
// reads fully extended, 0). The bar takes load off the less compressed side, never below 0, and adds as
// much to the other: the body leans less in a turn and over a kerb. A stiffness below 0 counts as none.
inline float withAntiRoll(float load, float stiffness, float compression, float partnerCompression) {
    return std::max(load + std::max(stiffness, 0.0f) * (compression - partnerCompression), 0.0f);
}

// Wheel inertia, kg·m², of a solid disc.
inline float inertia(float mass, float radius) {
    return 0.5f * mass * radius * radius;
}

// Spin after `dt` of motor torque, wheel damping and brake, rad/s. The brake never reverses the spin.
inline float integrateSpin(float omega, float dt, float inertia, float motorTorque, float brakeTorque,
                           float dampingRate) {
    float i = std::max(inertia, 1e-4f);
    omega += dt / i * (motorTorque - dampingRate * omega);
    float brakeDelta = dt / i * std::max(brakeTorque, 0.0f);
    if (std::fabs(omega) <= brakeDelta) return 0.0f;
    return omega > 0 ? omega - brakeDelta : omega + brakeDelta;
}

// Scales (fx, fy) into the friction ellipse of semi-axes (maxX, maxY).
inline void frictionEllipse(float& fx, float& fy, float maxX, float maxY) {
    if (maxX <= 0 || maxY <= 0) {
        fx = fy = 0;
        return;
    }
    float nx = fx / maxX, ny = fy / maxY;
    float r2 = nx * nx + ny * ny;
    if (r2 > 1.0f) {
        float k = 1.0f / std::sqrt(r2);
        fx *= k;
        fy *= k;
    }
}

// Clamps an impulse that should reduce a velocity to the impulse that brings it to zero: `zeroImpulse`
// is −v × effective mass. An impulse pushing the other way is left alone.
inline float clampToZeroing(float impulse, float zeroImpulse) {
    bool sameWay = impulse * zeroImpulse > 0;
    return sameWay && std::fabs(impulse) > std::fabs(zeroImpulse) ? zeroImpulse : impulse;
}

inline float rpmFromOmega(float omega) {
    return omega * 60.0f / (2.0f * kPi);
}

} // namespace tire
} // namespace engine
