#pragma once
// The name and figures of the car on show: its name, and bars for top speed, acceleration and handling read
// from the car's own vehicle controller, so that the tuning sliders move them at once.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace engine {
class Text;
class ProgressBar;
} // namespace engine
class CarSelect;

class CarFacts : public engine::Component {
  public:
    engine::Ref<CarSelect> Select;
    std::vector<std::string> Names; // by car number
    engine::Ref<engine::Text> NameText;
    engine::Ref<engine::ProgressBar> TopSpeedBar, AccelerationBar, HandlingBar;
    // The figures that fill a bar: km/h, N·m per tonne, and the steering helper.
    float FullTopSpeed = 340, FullTorquePerTonne = 4000, FullHandling = 0.5f;

    void lateUpdate() override;

  private:
    const engine::GameObject* shown_ = nullptr;
};
