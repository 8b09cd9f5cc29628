#pragma once
// A push button. A click on a button that is not interactable, or not active, does nothing.
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace engine {

class Button : public Component {
  public:
    bool interactable = true;
    Event onClick;
    // What a touch or mouse click does; returns whether the click was taken.
    bool click();
};

} // namespace engine
