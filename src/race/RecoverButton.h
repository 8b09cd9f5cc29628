#pragma once
// The driving HUD's button that puts the player's car (the object tagged "Player") back on the road, as
// the key R does; bound to the button's click in the scene.
#include "platform/core/Component.h"

class RecoverButton : public engine::Component {
  public:
    void Press();
};
