/*
 * Passes a button press on to another component's enabled state; with no target set, both calls do
 * nothing.
 */
#include "garage/ComponentSwitch.h"

#include "platform/core/Register.h"

void ComponentSwitch::Enable() {
    if (target) target->setEnabled(true);
}

void ComponentSwitch::Disable() {
    if (target) target->setEnabled(false);
}

namespace {
const engine::ComponentRegistrar<ComponentSwitch> reg("ComponentSwitch", [](auto& t) {
    t.field("target", &ComponentSwitch::target);
    t.method("Enable", &ComponentSwitch::Enable);
    t.method("Disable", &ComponentSwitch::Disable);
});
} // namespace
