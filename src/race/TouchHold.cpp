/*
 * Pairs each accepted press with one release through `held`, which both methods test before they
 * touch the axis or fire an event.
 */
#include "race/TouchHold.h"

#include "platform/core/Register.h"
#include "platform/input/Input.h"

using namespace engine;

void TouchHold::Press() {
    if (!interactable || !isActiveAndEnabled() || held) return;
    held = true;
    if (!axis.empty()) Input::setAxis(axis, axisValue);
    onPress.invoke();
}

void TouchHold::Release() {
    if (!held) return;
    // Cleared before the event fires: if a handler disables this control, onDisable calls Release
    // again, finds nothing held and does not fire twice.
    held = false;
    if (!axis.empty()) Input::setAxis(axis, 0.0f);
    onRelease.invoke();
}

// A control hidden under the finger lets go of it, as a touch screen would.
void TouchHold::onDisable() {
    Release();
}

namespace {
const ComponentRegistrar<TouchHold> reg("TouchHold", [](auto& t) {
    t.field("axis", &TouchHold::axis);
    t.field("axisValue", &TouchHold::axisValue);
    t.field("interactable", &TouchHold::interactable);
    t.field("onPress", &TouchHold::onPress);
    t.field("onRelease", &TouchHold::onRelease);
    t.field("held", &TouchHold::held);
    t.method("Press", &TouchHold::Press);
    t.method("Release", &TouchHold::Release);
});
} // namespace
