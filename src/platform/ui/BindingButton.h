#pragma once
// A row of the controls settings: its label shows the key bound to an action, a click on the button asks
// for a new one ("press a key"; Escape keeps the old).
#include <string>

#include "platform/core/Component.h"

namespace engine {

class Text;

class BindingButton : public Component {
  public:
    std::string action; // one of Bindings::actions()
    Ref<Text> label;
    void Capture();
    void lateUpdate() override;
};

} // namespace engine
