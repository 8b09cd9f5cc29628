/*
 * Drives the opening countdown from a timer advanced on the physics step. start() hides the
 * pictures and the car interface and sets the pads from a stored preference; fixedUpdate() then
 * turns the timer into a phase, shows the objects for it, and removes this component once the
 * timer has passed 5.
 */
#include "pursuit/Count.h"

#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "pursuit/DisplayRules.h"

namespace pursuit {

namespace {
void show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
} // namespace

void Count::start() {
    for (auto* o : {&C1, &C2, &C3, &GO, &UI_CAR})
        show(*o, false);
    mob = engine::PrefsStore::instance().getInt("mobile");
    show(MobilePads, mob == 1);
}

void Count::fixedUpdate() {
    // One timer unit lasts 1.3 s, so the component goes after about 6.5 s.
    timer += engine::Time::fixedDeltaTime() / 1.3f;
    switch (display::countdownPhase(timer)) {
    case 1:
        show(C1, true), show(C2, false), show(C3, false);
        break;
    case 2:
        show(C1, false), show(C2, true), show(C3, false);
        break;
    case 3:
        show(C1, false), show(C2, false), show(C3, true);
        break;
    case 4:
    case 5:
        show(C1, false), show(C2, false), show(C3, false);
        show(GO, timer <= 5);
        show(UI_CAR, true);
        // The pending test keeps a second step from asking for the same removal again. UI_CAR was
        // switched on first and stays on.
        if (timer > 5 && !destroyPending()) engine::World::instance().destroy(this);
        break;
    default:
        break;
    }
}

namespace {
const engine::ComponentRegistrar<Count> reg("Count", [](auto& t) {
    t.field("mob", &Count::mob);
    t.field("MobilePads", &Count::MobilePads);
    t.field("C1", &Count::C1);
    t.field("C2", &Count::C2);
    t.field("C3", &Count::C3);
    t.field("GO", &Count::GO);
    t.field("UI_CAR", &Count::UI_CAR);
    t.field("timer", &Count::timer);
});
} // namespace

} // namespace pursuit
