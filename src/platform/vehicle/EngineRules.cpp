/*
 * Stateless arithmetic: the caller keeps the gear and rpm between calls and passes them in.
 */
#include "platform/vehicle/EngineRules.h"

#include <algorithm>
#include <cmath>

namespace engine::enginesound {

float gearedRpm(float wheelRpm, float gearRatio, float finalDrive, float idleRpm, float redline,
                float throttle, float launchRpm) {
    float geared = std::fabs(wheelRpm) * gearRatio * finalDrive;
    // With idle 900, launch 3200 and half throttle this gives 2050 rpm, which holds until the
    // wheels turn the engine faster than that.
    float slipping = idleRpm + std::clamp(throttle, 0.0f, 1.0f) * (launchRpm - idleRpm);
    return std::clamp(std::max(geared, slipping), idleRpm, redline);
}

int nextGear(int gear, int gears, float rpmInGear, float upRpm, float downRpm) {
    if (gears <= 0) return 0;
    // Brings a stale index back into range before it is compared; one call then moves at most one
    // gear.
    gear = std::clamp(gear, 0, gears - 1);
    if (rpmInGear > upRpm && gear + 1 < gears) return gear + 1;
    if (rpmInGear < downRpm && gear > 0) return gear - 1;
    return gear;
}

LoopMix mixLoops(std::span<const float> loopRpm, float rpm) {
    LoopMix mix;
    const int n = static_cast<int>(loopRpm.size());
    if (n == 0) return mix;
    if (rpm <= loopRpm[0]) return mix;
    if (rpm >= loopRpm[static_cast<size_t>(n - 1)]) {
        mix.lower = mix.upper = n - 1;
        return mix;
    }
    int i = 0;
    // Stops at n - 2 so that i + 1 stays a valid index. Loops at 1000, 3000 and 5000 with rpm 4000
    // give i = 1, t = 0.5 and two weights of about 0.707.
    while (i + 2 < n && rpm >= loopRpm[static_cast<size_t>(i + 1)])
        ++i;
    const float a = loopRpm[static_cast<size_t>(i)], b = loopRpm[static_cast<size_t>(i + 1)];
    const float t = b > a ? std::clamp((rpm - a) / (b - a), 0.0f, 1.0f) : 0.0f;
    mix.lower = i;
    mix.upper = i + 1;
    mix.lowerWeight = std::cos(t * 1.5707963f);
    mix.upperWeight = std::sin(t * 1.5707963f);
    return mix;
}

} // namespace engine::enginesound
