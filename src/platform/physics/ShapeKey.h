#pragma once
// Fingerprints of collider shape fields (engine-internal): FNV-1a over the raw values, a 32-bit word at a
// time (every static collider is fingerprinted in every physics step).
#include <cstdint>
#include <cstring>

namespace engine {

class ShapeKey {
  public:
    template <class T> ShapeKey& add(const T& v) {
        constexpr size_t words = (sizeof(T) + 3) / 4;
        uint32_t w[words] = {};
        std::memcpy(w, &v, sizeof(T));
        for (uint32_t x : w)
            h_ = (h_ ^ x) * 1099511628211ull;
        return *this;
    }
    uint64_t value() const { return h_; }

  private:
    uint64_t h_ = 1469598103934665603ull;
};

} // namespace engine
