/*
 * Gives the garage one narrow way to a car's wheels and vehicle controller. A missing part makes a
 * setter do nothing and a getter report 0 or false, so callers need no checks of their own.
 */
#include "garage/CarRig.h"

#include "platform/physics/Wheel.h"
#include "platform/vehicle/VehicleController.h"

namespace garage {

void setBrakeTorque(engine::Wheel* wheel, float newtonMetres) {
    if (wheel) wheel->brakeTorque = newtonMetres;
}

float suspensionDistance(const engine::Wheel* wheel) {
    return wheel ? wheel->suspensionDistance : 0.0f;
}

void setSuspensionDistance(engine::Wheel* wheel, float metres) {
    if (wheel) wheel->suspensionDistance = metres;
}

// When it returns false, out keeps whatever the caller had in it.
bool readTuning(const engine::GameObject& car, Tuning& out) {
    const auto* vc = car.getComponent<engine::VehicleController>();
    if (!vc) return false;
    // The values must follow the order in which Tuning declares its fields.
    out = {vc->topSpeed, vc->engineTorque, vc->steerHelper};
    return true;
}

void applyTuning(engine::GameObject& car, const Tuning& tuning) {
    if (auto* vc = car.getComponent<engine::VehicleController>()) {
        vc->topSpeed = tuning.topSpeed;
        vc->engineTorque = tuning.engineTorque;
        vc->steerHelper = tuning.steerHelper;
    }
}

void keepEngineOff(engine::GameObject& car) {
    // Changes only the start flag; an engine already running is not stopped by it.
    if (auto* vc = car.getComponent<engine::VehicleController>()) vc->startEngineOnCreate = false;
}

} // namespace garage
