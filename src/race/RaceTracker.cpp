/*
 * Advances a car's gate count as it drives out of the trigger volumes, leaving to gateStep whether
 * an exit counts.
 */
#include "race/RaceTracker.h"

#include "platform/core/Register.h"
#include "platform/physics/Collider.h"
#include "race/RaceStanding.h"

using namespace engine;

void RaceTracker::onTriggerExit(Collider& volume) {
    GameObject* gates = Gates.get();
    const Transform& gate = volume.gameObject().transform();
    // Volumes that are not direct children of the container are ignored.
    if (!gates || gate.parent() != &gates->transform()) return;
    const int count = gates->transform().childCount();
    const int step = race::gateStep(next, gate.siblingIndex(), count);
    if (step == 0) return;
    // Missed gates are credited too: heading for 4 and leaving 6 of 18 adds 3 and makes 7 next.
    // After the last gate, next wraps to 0.
    passed += step;
    next = (gate.siblingIndex() + 1) % count;
}

namespace {
const ComponentRegistrar<RaceTracker> reg("RaceTracker", [](auto& t) {
    t.field("Gates", &RaceTracker::Gates);
    t.field("passed", &RaceTracker::passed);
    t.field("next", &RaceTracker::next);
});
} // namespace
