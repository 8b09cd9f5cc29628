#pragma once
// Uniform random numbers with a settable seed (the runner's `seed N`).
#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    static void seed(uint32_t s) { engine().seed(s); }
    // Uniform whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive].
    static float range(float minInclusive, float maxInclusive);
    static float value() { return range(0.0f, 1.0f); }

  private:
    static std::mt19937& engine();
};

} // namespace engine
