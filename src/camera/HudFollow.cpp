/*
 * Attaches this object to the one tagged "Player" after a short wait, then resets its local
 * position and rotation every frame, so that nothing can shift it from the car's origin for longer
 * than until the next update.
 */
#include "camera/HudFollow.h"

#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

void HudFollow::start() {
    startRoutine(attach());
}

Routine HudFollow::attach() {
    co_await wait(0.2f);
    HudPlace = World::instance().findWithTag("Player");
    GameObject* car = HudPlace.get();
    // The search is made once: if it finds nothing, the routine ends and this object stays
    // unattached.
    if (!car) co_return;
    transform().setPositionAndRotation(Vec3::zero(), Quat{});
    transform().setParent(&car->transform(), true);
    if (auto* controller = car->getComponent<VehicleController>()) controller->engineRunning = true;
}

void HudFollow::update() {
    if (!HudPlace) return;
    transform().setLocalPosition(Vec3::zero());
    transform().setLocalRotation(Quat{});
}

namespace {
const ComponentRegistrar<HudFollow> reg("HudFollow",
                                        [](auto& t) { t.field("HudPlace", &HudFollow::HudPlace); });
} // namespace
