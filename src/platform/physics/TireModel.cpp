/*
 * Computes slip, grip, suspension load and wheel spin without keeping any state. Small floors on
 * divisors keep the results finite at standstill or with zero settings.
 */
#include "platform/physics/TireModel.h"

#include <algorithm>
#include <cmath>

namespace engine::tire {

float curveValue(const WheelFrictionCurve& c, float slip) {
    float s = std::fabs(slip);
    float es = std::max(c.extremumSlip, 1e-4f);
    if (s <= es) {
        // ev·t·(2 − t): slope 2·ev/es at the origin, flat at the extremum.
        float t = s / es;
        // With the default curve, slip 0.2 gives t 0.5 and a value of 0.75.
        return c.extremumValue * t * (2.0f - t);
    }
    float as = c.asymptoteSlip;
    // Without a falling section the curve steps straight to the asymptote, which also keeps the
    // division below from hitting zero.
    if (as <= es || s >= as) return c.asymptoteValue;
    float t = (s - es) / (as - es);
    // Smoothstep is flat at both ends, so the curve has no kink where the sections join. Default
    // slip 0.6 gives 0.75.
    float smooth = t * t * (3.0f - 2.0f * t);
    return c.extremumValue + (c.asymptoteValue - c.extremumValue) * smooth;
}

float forwardSlip(float groundSpeed, float wheelSurfaceSpeed) {
    // Ground speed 20 with wheel surface speed 22 gives −0.1.
    return (groundSpeed - wheelSurfaceSpeed) / std::max(std::fabs(groundSpeed), kMinSlipSpeed);
}

float sidewaysSlip(float forwardSpeed, float sideSpeed) {
    return std::atan(sideSpeed / std::max(std::fabs(forwardSpeed), kMinSlipSpeed));
}

float suspensionForce(const JointSpring& s, float sprungWeight, float compression, float travel,
                      float compressionSpeed) {
    // At the target compression the spring term is zero and the sprung weight alone is carried.
    // With spring 35000, travel 0.2 and target 0.5, compression 0.12 adds 700 N.
    float f =
        sprungWeight + s.spring * (compression - s.targetPosition * travel) + s.damper * compressionSpeed;
    return std::max(f, 0.0f);
}

float withAntiRoll(float load, float stiffness, float compression, float partnerCompression) {
    // Stiffness 10000 with compressions 0.10 and 0.06 moves 400 N from the partner to this wheel.
    return std::max(load + std::max(stiffness, 0.0f) * (compression - partnerCompression), 0.0f);
}

float integrateSpin(float omega, float dt, float inertia, float motorTorque, float brakeTorque,
                    float dampingRate) {
    float i = std::max(inertia, 1e-4f);
    omega += dt / i * (motorTorque - dampingRate * omega);
    float brakeDelta = dt / i * std::max(brakeTorque, 0.0f);
    // A brake able to remove all the spin in this step stops the wheel. With a brakeDelta of 2,
    // spin 5 becomes 3 and spin 1.5 becomes 0.
    if (std::fabs(omega) <= brakeDelta) return 0.0f;
    return omega > 0 ? omega - brakeDelta : omega + brakeDelta;
}

void frictionEllipse(float& fx, float& fy, float maxX, float maxY) {
    if (maxX <= 0 || maxY <= 0) {
        fx = fy = 0;
        return;
    }
    float nx = fx / maxX, ny = fy / maxY;
    float r2 = nx * nx + ny * ny;
    if (r2 > 1.0f) {
        // One factor for both keeps the force's direction: (3, 3) with limits of 3 becomes about
        // (2.12, 2.12).
        float k = 1.0f / std::sqrt(r2);
        fx *= k;
        fy *= k;
    }
}

float clampToZeroing(float impulse, float zeroImpulse) {
    bool sameWay = impulse * zeroImpulse > 0;
    // With zeroImpulse −30, an impulse of −50 becomes −30, while +50 passes unchanged.
    return sameWay && std::fabs(impulse) > std::fabs(zeroImpulse) ? zeroImpulse : impulse;
}

} // namespace engine::tire
