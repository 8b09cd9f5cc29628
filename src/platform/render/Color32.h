#pragma once
// A colour of four bytes (vertex colours of generated meshes), convertible to and from the float colour.
#include <algorithm>
#include <cstdint>

#include "platform/math/Math.h"

namespace engine {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color32&) const = default;

    // Channels outside [0, 1] are clamped; the byte is rounded to nearest.
    static Color32 fromColor(const Color& c) {
        auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    }
    Color toColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

} // namespace engine
