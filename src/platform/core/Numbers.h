#pragma once
// Doubles (from files and scripts) into the numbers fields hold, without undefined behaviour: a value that
// does not fit is refused, never wrapped or cast past its range.
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

namespace engine {

// True (and `out` set) when d fits T: for whole-number types finite, whole and within range; for float
// finite and within float's range; for double finite.
template <class T>
requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) bool numberFits(double d, T& out) {
    if (!std::isfinite(d)) return false;
    if constexpr (std::is_integral_v<T>) {
        if (d != std::trunc(d)) return false;
        // 2^31 for int32_t, 2^32 for uint32_t: exactly representable, so the comparison is exact.
        const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
        if (d < (std::is_signed_v<T> ? -limit : 0.0) || d >= limit) return false;
    } else if constexpr (std::is_same_v<T, float>) {
        if (std::fabs(d) > FLT_MAX) return false;
    }
    out = static_cast<T>(d);
    return true;
}

// What numberFits<T> accepts, for messages: "a whole number from -2147483648 to 2147483647".
template <class T> std::string numberRange() {
    if constexpr (std::is_integral_v<T>)
        return "a whole number from " + std::to_string(std::numeric_limits<T>::lowest()) + " to " +
               std::to_string(std::numeric_limits<T>::max());
    else if constexpr (std::is_same_v<T, float>)
        return "a number within +-3.4e38";
    else
        return "a finite number";
}

} // namespace engine
