#pragma once
// Named layers (0..31) for cameras and ray casts, and layer masks.
#include <string>
#include <string_view>

namespace engine {

class Layers {
  public:
    // -1 for an unknown name.
    static int index(std::string_view name);
    static std::string name(int layer);
    static void define(int layer, std::string name);
    // Mask of the named layers; unknown names add nothing.
    static unsigned mask(std::initializer_list<std::string_view> names);
    static constexpr unsigned kAll = 0xFFFFFFFFu;
};

} // namespace engine
