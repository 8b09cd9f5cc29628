#pragma once
// A colour field: hue across, saturation up (full brightness, opaque). Picking a point sets `color` and fires
// onValueChanged with its red, green, blue and alpha.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"

namespace engine {

class ColorPicker : public Component {
  public:
    Color color{1, 1, 1, 1};
    bool interactable = true;
    Event onValueChanged; // passes r, g, b, a

    // The point (u, v) of the field, each 0..1 (clamped): u is the hue, v the saturation.
    void Pick(float u, float v);
    // The field's colour at (u, v) and the point a colour sits at (its hue and saturation).
    static Color colorAt(float u, float v);
    static Vec2 pointOf(const Color& c);
};

} // namespace engine
