/*
 * Lets data-bound events show, hide or toggle an object by the registered method names.
 */
#include "platform/ui/ActiveSwitch.h"

#include "platform/core/Register.h"

namespace engine {

void ActiveSwitch::SetActive(bool active) {
    targetObject()->setActive(active);
}

void ActiveSwitch::Flip() {
    GameObject* o = targetObject();
    // Flips the object's own flag, so under an inactive parent it changes without the object
    // becoming visible.
    o->setActive(!o->activeSelf());
}

namespace {
const ComponentRegistrar<ActiveSwitch> reg("ActiveSwitch", [](auto& t) {
    t.field("target", &ActiveSwitch::target);
    t.method("SetActive", &ActiveSwitch::SetActive);
    t.method("Show", &ActiveSwitch::Show);
    t.method("Hide", &ActiveSwitch::Hide);
    t.method("Flip", &ActiveSwitch::Flip);
});
} // namespace

} // namespace engine
