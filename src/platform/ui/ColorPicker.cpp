/*
 * Maps a point of the field to a colour and back, and on a pick stores the colour before telling
 * listeners.
 */
#include "platform/ui/ColorPicker.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Register.h"

namespace engine {

Color ColorPicker::colorAt(float u, float v) {
    u = std::isnan(u) ? 0.0f : std::clamp(u, 0.0f, 1.0f);
    v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    // Hue in six sectors of the colour wheel, then blended towards white by the saturation.
    float h = u * 6.0f;
    // At u = 1 the product is 6; the cap keeps it in sector 5 with f = 1, which is red again, as
    // at u = 0.
    int sector = std::min(5, static_cast<int>(h));
    float f = h - static_cast<float>(sector);
    std::array<float, 3> rgb{};
    switch (sector) {
    case 0:
        rgb = {1, f, 0};
        break;
    case 1:
        rgb = {1 - f, 1, 0};
        break;
    case 2:
        rgb = {0, 1, f};
        break;
    case 3:
        rgb = {0, 1 - f, 1};
        break;
    case 4:
        rgb = {f, 0, 1};
        break;
    default:
        rgb = {1, 0, 1 - f};
        break;
    }
    // For u = 0.25, v = 0.5 the pure hue (0.5, 1, 0) becomes (0.75, 1, 0.5), and pointOf leads
    // back to (0.25, 0.5).
    for (float& c : rgb)
        c = 1.0f - v + v * c;
    return {rgb[0], rgb[1], rgb[2], 1.0f};
}

Vec2 ColorPicker::pointOf(const Color& c) {
    float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    if (hi <= 0.0f) return {0, 0};
    float sat = (hi - lo) / hi;
    // Greys have no hue, and dividing by the tiny difference would be meaningless, so u is 0.
    if (hi - lo < 1e-6f) return {0, sat};
    float d = hi - lo, h;
    // Adding 6 keeps the hue positive: magenta (1, 0, 1) gives -1 + 6 = 5, so u = 5/6.
    if (hi == c.r)
        h = std::fmod((c.g - c.b) / d + 6.0f, 6.0f);
    else if (hi == c.g)
        h = (c.b - c.r) / d + 2.0f;
    else
        h = (c.r - c.g) / d + 4.0f;
    return {h / 6.0f, sat};
}

void ColorPicker::Pick(float u, float v) {
    if (!interactable) return;
    color = colorAt(u, v);
    const Value args[4] = {Value::ofFloat(color.r), Value::ofFloat(color.g), Value::ofFloat(color.b),
                           Value::ofFloat(color.a)};
    onValueChanged.invoke(std::span<const Value>(args, 4));
}

namespace {
const ComponentRegistrar<ColorPicker> colorPickerReg("ColorPicker", [](auto& t) {
    t.field("color", &ColorPicker::color);
    t.field("interactable", &ColorPicker::interactable);
    t.field("onValueChanged", &ColorPicker::onValueChanged);
    t.method("Pick", &ColorPicker::Pick);
});
} // namespace

} // namespace engine
