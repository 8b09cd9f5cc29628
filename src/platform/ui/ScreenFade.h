#pragma once
// A full-screen image that darkens the view (a car being put back on the road): `amount` 0 clear, 1 the
// image's colour at full strength. The image never takes touches.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace engine {

class ScreenFade : public Component {
  public:
    Color color{0, 0, 0, 1};

    float amount() const { return amount_; }
    void setAmount(float amount);

    void awake() override;

  private:
    float amount_ = 0;
};

} // namespace engine
