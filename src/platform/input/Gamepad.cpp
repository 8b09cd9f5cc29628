#include "platform/input/Gamepad.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kStickDeadZone = 0.15f;
constexpr float kTriggerDeadZone = 0.05f;

float deadZone(float v, float zone) {
    if (std::fabs(v) < zone) return 0;
    // Rescaled so that the value still reaches 1 at the end of the travel.
    const float sign = v < 0 ? -1.0f : 1.0f;
    return sign * std::min(1.0f, (std::fabs(v) - zone) / (1 - zone));
}
} // namespace

PadDrive padDrive(const PadState& s) {
    PadDrive d;
    d.steer = deadZone(s.leftX, kStickDeadZone);
    if (s.dpadLeft != s.dpadRight) d.steer = s.dpadRight ? 1.0f : -1.0f;
    d.pedal = deadZone(s.rightTrigger, kTriggerDeadZone) - deadZone(s.leftTrigger, kTriggerDeadZone);
    d.nitro = s.a;
    d.handbrake = s.x;
    d.camera = s.leftShoulder;
    d.lookBack = s.rightShoulder;
    d.recover = s.y;
    d.pause = s.start;
    return d;
}

std::array<bool, 6> PadMenuKeys::directionsAndButtons(const PadState& s) {
    return {s.dpadUp || s.leftY > 0.5f,
            s.dpadDown || s.leftY < -0.5f,
            s.dpadLeft || s.leftX < -0.5f,
            s.dpadRight || s.leftX > 0.5f,
            s.a,
            s.b};
}

float crashRumble(Vec3 before, Vec3 after, float dt) {
    if (!(dt > 0)) return 0;
    const Vec3 d = after - before;
    const float decel = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) / dt;
    // Only a change against the way the car was going counts (a wall, a bounce back): a push from behind
    // or a nitro burst is not a crash.
    if (d.x * before.x + d.y * before.y + d.z * before.z >= 0) return 0;
    return std::clamp((decel - 30.0f) / 120.0f, 0.0f, 1.0f);
}

} // namespace engine
