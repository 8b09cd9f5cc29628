/*
 * Keeps a label in step with a key binding by polling after each update, so neither starting nor
 * ending a capture has to notify it.
 */
#include "platform/ui/BindingButton.h"

#include "platform/core/Register.h"
#include "platform/input/Bindings.h"
#include "platform/ui/Text.h"

namespace engine {

void BindingButton::Capture() {
    Bindings::capture(action);
}

void BindingButton::lateUpdate() {
    if (!label) return;
    if (Bindings::capturing() == action) {
        if (label->text != "press a key") label->text = "press a key";
        return;
    }
    std::string key = Bindings::keyFor(action);
    // Assigned only on a difference, leaving an unchanged label untouched.
    if (label->text != key) label->text = std::move(key);
}

namespace {
const ComponentRegistrar<BindingButton> reg("BindingButton", [](auto& t) {
    t.field("action", &BindingButton::action);
    t.field("label", &BindingButton::label);
    t.method("Capture", &BindingButton::Capture);
});
} // namespace

} // namespace engine
