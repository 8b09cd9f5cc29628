#pragma once
// A progress bar with an animated fill, and the value-text view that may sit beside it.
#include <string>

#include "platform/core/Component.h"

namespace engine {

class Text;

class ProgressBar : public Component {
  public:
    bool animate = true;         // whether the next change of the fill is animated or applied at once
    float animationSpeed = 1.0f; // fill fraction per second while animating
    // The fill fraction, 0 to 1; what the bar shows moves towards it.
    float value() const { return value_; }
    void setValue(float v);
    float displayedValue() const { return displayed_; }
    void update() override;
    float value_ = 0;

  private:
    float displayed_ = 0;
    bool animateThisChange_ = true;
};

// Shows the bar's displayed fill times maxValue, as a whole number, in a label.
class ProgressBarText : public Component {
  public:
    Ref<ProgressBar> bar;
    Ref<Text> label;
    float maxValue = 100;
    void lateUpdate() override;
};

} // namespace engine
