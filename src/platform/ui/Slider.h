#pragma once
// A slider between minValue and maxValue; its value stays inside them.
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace engine {

class Slider : public Component {
  public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Event onValueChanged; // passes the new value

    float value() const { return value_; }
    // Clamps (and rounds for whole numbers), then fires onValueChanged if the value changed.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    // Scene data sets the stored value through this.
    float value_ = 0;

  private:
    float constrain(float v) const;
};

} // namespace engine
