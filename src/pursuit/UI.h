#pragma once
// The kit's speedometer: speed and gear of the user's car (or of the car on the run) and a tachometer
// needle turned by the engine speed.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace pursuit {

class UI : public engine::Component {
  public:
    engine::Ref<engine::Text> Speed, Gear;
    engine::Ref<engine::GameObject> Player;
    float thisAngle = -150;
    engine::Ref<engine::GameObject> tachometerNeedle; // the needle's image

    void start() override { show(); }
    void update() override;

  private:
    void show();
};

} // namespace pursuit
