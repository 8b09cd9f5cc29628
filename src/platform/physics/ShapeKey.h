#pragma once
// Fingerprints of collider shape fields (engine-internal): FNV-1a over the raw values.
#include <cstdint>
#include <cstring>

namespace engine {

class ShapeKey {
  public:
    template <class T> ShapeKey& add(const T& v) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (unsigned char b : bytes)
            h_ = (h_ ^ b) * 1099511628211ull;
        return *this;
    }
    uint64_t value() const { return h_; }

  private:
    uint64_t h_ = 1469598103934665603ull;
};

} // namespace engine
