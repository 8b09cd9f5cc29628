/*
 * All draws come from one Mersenne Twister shared by every caller, so after a given seed the order
 * of calls decides each result.
 */
#include "platform/core/Random.h"

namespace engine {

std::mt19937& Random::engine() {
    static std::mt19937 e(12345u);
    return e;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Rejection sampling keeps the draw uniform and the same on every standard library.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // With a span of 10, 2^32 % 10 is 6, so the six highest draws are redrawn; they would favour
    // remainders 0 to 5.
    uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t r;
    do {
        r = engine()();
    } while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::range(float minInclusive, float maxInclusive) {
    double u = static_cast<double>(engine()()) / 4294967295.0;
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * u);
}

} // namespace engine
