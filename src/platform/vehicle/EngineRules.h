#pragma once
// The arithmetic of a car's engine sound: the rpm a sound-only gearbox gives for a wheel speed, when it
// shifts, and how loops recorded at several rpm are crossfaded.
#include <span>

namespace engine::enginesound {

// Engine rpm for the driven wheels' rpm in a gear: never under idle, never over the redline. Below the
// speed where the clutch bites, the throttle lifts the engine towards `launchRpm`.
float gearedRpm(float wheelRpm, float gearRatio, float finalDrive, float idleRpm, float redline,
                float throttle, float launchRpm);

// The gear after one look at the rpm the current gear gives: one up past `upRpm`, one down under
// `downRpm` (0-based; stays within 0..gears-1).
int nextGear(int gear, int gears, float rpmInGear, float upRpm, float downRpm);

// The two loops that sound at `rpm` and their weights (equal power: the squares add to 1). Below the
// lowest loop and above the highest one the end loop plays alone.
struct LoopMix {
    int lower = 0;
    int upper = 0;
    float lowerWeight = 1;
    float upperWeight = 0;
};
LoopMix mixLoops(std::span<const float> loopRpm, float rpm);

} // namespace engine::enginesound
