#pragma once
// Numbers as the game's labels show them: the platform's default conversion of a float (up to seven
// significant digits, no trailing zeros, no exponent, no thousands separator: 3000, 2.5, -1000),
// whole numbers in decimal, and one-decimal figures ("0.0"). Built in an inline buffer, no heap.
#include <cstddef>
#include <string>
#include <string_view>

namespace progress {

class NumberText {
  public:
    static NumberText of(float value);
    static NumberText of(int value);
    // Rounded to one decimal, always showing it: 8 → "8.0".
    static NumberText oneDecimal(float value);
    // `prefix` followed at once by the number: withPrefix("+", 15) is "+15".
    static NumberText withPrefix(std::string_view prefix, float value);
    static NumberText withPrefix(std::string_view prefix, int value);

    std::string_view view() const { return {buf_, len_}; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }

  private:
    NumberText() = default;
    void append(std::string_view s);
    void appendFloat(float value);
    void appendInt(int value);

    char buf_[96] = {};
    size_t len_ = 0;
};

// Gives a label's text a new value without touching the string when it already holds it (per-frame
// refreshes then cost no allocation).
inline void assignText(std::string& label, std::string_view value) {
    if (label != value) label.assign(value);
}

} // namespace progress
