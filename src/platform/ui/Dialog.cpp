/*
 * Closes a dialog through its button where possible, so that the button's own listeners run.
 */
#include "platform/ui/Dialog.h"

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/ui/Button.h"

namespace engine {

void Dialog::Close() {
    // When the button is clicked, the dialog is not hidden here; that is left to the button's
    // onClick.
    if (closeButton && closeButton->isActiveAndEnabled() && closeButton->interactable)
        closeButton->click();
    else
        gameObject().setActive(false);
}

namespace {
const ComponentRegistrar<Dialog> dialogReg("Dialog", [](auto& t) {
    t.field("modal", &Dialog::modal);
    t.field("closeButton", &Dialog::closeButton);
    t.method("Close", &Dialog::Close);
});
const ComponentRegistrar<EscapeAction> escapeReg("EscapeAction", [](auto& t) {
    t.field("onEscape", &EscapeAction::onEscape);
});
} // namespace

} // namespace engine
