#pragma once
// What the garage sets on a car's physics parts: the wheels' brakes and suspension travel, and the vehicle
// controller's top speed, engine torque, steering helper and engine start.
#include "platform/core/GameObject.h"

namespace engine {
class Wheel;
}

namespace garage {

struct Tuning {
    float topSpeed = 0;     // km/h
    float engineTorque = 0; // N·m
    float steerHelper = 0;  // 0..1
};

void setBrakeTorque(engine::Wheel* wheel, float newtonMetres);
// Suspension travel in metres; 0 for a missing wheel.
float suspensionDistance(const engine::Wheel* wheel);
void setSuspensionDistance(engine::Wheel* wheel, float metres);

// False when the car has no vehicle controller.
bool readTuning(const engine::GameObject& car, Tuning& out);
void applyTuning(engine::GameObject& car, const Tuning& tuning);
// The shown car must not start its engine when it starts.
void keepEngineOff(engine::GameObject& car);

} // namespace garage
