/*
 * Passes a button press on to the VehicleRecovery of the car tagged "Player".
 */
#include "race/RecoverButton.h"

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "platform/vehicle/VehicleRecovery.h"

using namespace engine;

void RecoverButton::Press() {
    // Looked up at each press, so no reference to an old car is kept; without a car or the
    // component the press does nothing.
    GameObject* car = World::instance().findWithTag("Player");
    if (auto* recovery = car ? car->getComponent<VehicleRecovery>() : nullptr) recovery->Recover();
}

namespace {
const ComponentRegistrar<RecoverButton> reg("RecoverButton",
                                            [](auto& t) { t.method("Press", &RecoverButton::Press); });
} // namespace
