/*
 * Translates between layer numbers and names through one static table shared by all functions, so
 * a define affects every later lookup.
 */
#include "platform/core/Layers.h"

#include <array>

namespace engine {
namespace {
std::array<std::string, 32>& table() {
    static std::array<std::string, 32> t = [] {
        std::array<std::string, 32> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        a[8] = "EyeCamLayer";
        a[9] = "Car";
        a[10] = "Road";
        a[11] = "Obstacle";
        a[12] = "Wheel";
        a[13] = "Terrain";
        a[14] = "Minimap";
        return a;
    }();
    return t;
}
} // namespace

// Slots without a name are skipped; otherwise an empty name would match slot 3 instead of giving
// -1.
int Layers::index(std::string_view name) {
    auto& t = table();
    for (int i = 0; i < 32; ++i)
        if (!t[i].empty() && t[i] == name) return i;
    return -1;
}

std::string Layers::name(int layer) {
    return layer >= 0 && layer < 32 ? table()[layer] : std::string();
}

void Layers::define(int layer, std::string name) {
    if (layer >= 0 && layer < 32) table()[layer] = std::move(name);
}

unsigned Layers::mask(std::initializer_list<std::string_view> names) {
    // Bit i stands for layer i: "Car" (9) and "Road" (10) give 0x200 | 0x400 = 0x600.
    unsigned m = 0;
    for (auto n : names)
        if (int i = index(n); i >= 0) m |= 1u << i;
    return m;
}

} // namespace engine
