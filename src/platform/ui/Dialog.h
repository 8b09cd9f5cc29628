#pragma once
// A panel or pop-up that can be closed with Escape (or the pad's B). A modal one takes all pointer and key
// input while it is open: what lies behind it does not react. The topmost open dialog is the last one drawn.
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace engine {

class Button;

class Dialog : public Component {
  public:
    bool modal = true;
    Ref<Button> closeButton; // Escape presses it; without one Escape hides the dialog's object
    void Close();
};

// What Escape does when no dialog is open (a drive scene opens its pause menu).
class EscapeAction : public Component {
  public:
    Event onEscape;
};

} // namespace engine
