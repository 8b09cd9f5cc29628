/*
 * Reads the car on show from the selector on every late update and turns its controller's figures
 * into bar fractions. The bars are set each time, so a change of tuning shows at once, while the
 * name is written only when the car object changes.
 */
#include "garage/CarFacts.h"

#include <algorithm>

#include "garage/CarSelect.h"
#include "platform/core/Register.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "race/WheelColliderSelector.h"

using namespace engine;

void CarFacts::lateUpdate() {
    GameObject* car = Select ? Select->CurrentCar.get() : nullptr;
    if (!car) return;
    // Only the address is compared; the remembered car is not read through this pointer, as it may
    // be destroyed by then.
    const bool changed = car != shown_;
    shown_ = car;
    if (changed && NameText) {
        auto* d = car->getComponent<WheelColliderSelector>();
        // A car without a selector gets -1, which, like a number past the list, falls back to the
        // object's own name.
        const int n = d ? d->CarNumber : -1;
        NameText->text =
            n >= 0 && n < static_cast<int>(Names.size()) ? Names[static_cast<size_t>(n)] : car->name();
    }
    auto* vc = car->getComponent<VehicleController>();
    if (!vc) return;
    auto* body = car->getComponent<Rigidbody>();
    // A missing body or a mass of 0 counts as one tonne, which avoids a division by zero. At 1500
    // kg, a torque of 3000 gives 2000 per tonne, half of the default 4000.
    const float tonnes = body && body->mass > 0 ? body->mass / 1000.0f : 1.0f;
    auto show = [changed](ProgressBar* bar, float fraction) {
        if (!bar) return;
        // A new car fills its bars from nothing; a change of tuning moves them on.
        if (changed) bar->animate = true;
        bar->setValue(std::clamp(fraction, 0.0f, 1.0f));
    };
    show(TopSpeedBar.get(), vc->topSpeed / FullTopSpeed);
    show(AccelerationBar.get(), vc->engineTorque / tonnes / FullTorquePerTonne);
    show(HandlingBar.get(), vc->steerHelper / FullHandling);
}

namespace {
const ComponentRegistrar<CarFacts> reg("CarFacts", [](auto& t) {
    t.field("Select", &CarFacts::Select);
    t.field("Names", &CarFacts::Names);
    t.field("NameText", &CarFacts::NameText);
    t.field("TopSpeedBar", &CarFacts::TopSpeedBar);
    t.field("AccelerationBar", &CarFacts::AccelerationBar);
    t.field("HandlingBar", &CarFacts::HandlingBar);
    t.field("FullTopSpeed", &CarFacts::FullTopSpeed);
    t.field("FullTorquePerTonne", &CarFacts::FullTorquePerTonne);
    t.field("FullHandling", &CarFacts::FullHandling);
});
} // namespace
