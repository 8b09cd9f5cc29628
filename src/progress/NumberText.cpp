#include "progress/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace progress {

void NumberText::append(std::string_view s) {
    size_t n = std::min(s.size(), sizeof buf_ - len_);
    std::memcpy(buf_ + len_, s.data(), n);
    len_ += n;
}

void NumberText::appendFloat(float value) {
    if (std::isnan(value)) return append("NaN");
    if (std::isinf(value)) return append(value > 0 ? "Infinity" : "-Infinity");
    if (value == 0) return append("0"); // also -0
    char tmp[64];
    // Seven significant digits, as the platform shows a float: 0.35 + 0.05 steps read 40, not 40.000004.
    auto r = std::to_chars(tmp, tmp + sizeof tmp, value, std::chars_format::general, 7);
    std::string_view s(tmp, static_cast<size_t>(r.ptr - tmp));
    if (r.ec != std::errc() || s.find('e') != std::string_view::npos) {
        // Past seven digits: every digit, never an exponent (balances are read by people).
        r = std::to_chars(tmp, tmp + sizeof tmp, value, std::chars_format::fixed);
        if (r.ec != std::errc()) return append("0");
        s = std::string_view(tmp, static_cast<size_t>(r.ptr - tmp));
    }
    if (s == "-0") s = "0";
    append(s);
}

void NumberText::appendInt(int value) {
    char tmp[16];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, value);
    append(std::string_view(tmp, static_cast<size_t>(r.ptr - tmp)));
}

NumberText NumberText::of(float value) {
    NumberText t;
    t.appendFloat(value);
    return t;
}

NumberText NumberText::of(int value) {
    NumberText t;
    t.appendInt(value);
    return t;
}

NumberText NumberText::oneDecimal(float value) {
    NumberText t;
    if (!std::isfinite(value)) {
        t.appendFloat(value);
        return t;
    }
    char tmp[64];
    if (std::fabs(value) < 1e15f) {
        // Tenths rounded half away from zero, as the "0.0" format does (0.25 shows as "0.3"). A float times
        // 10 is exact in a double, so only true halves round up.
        const long long tenths = std::llround(static_cast<double>(value) * 10.0);
        const unsigned long long whole = static_cast<unsigned long long>(tenths < 0 ? -tenths : tenths);
        auto r = std::to_chars(tmp, tmp + sizeof tmp, whole / 10);
        if (r.ec != std::errc()) return t;
        if (tenths < 0) t.append("-");
        t.append(std::string_view(tmp, static_cast<size_t>(r.ptr - tmp)));
        const char decimal[2] = {'.', static_cast<char>('0' + whole % 10)};
        t.append(std::string_view(decimal, 2));
        return t;
    }
    auto r = std::to_chars(tmp, tmp + sizeof tmp, value, std::chars_format::fixed, 1);
    if (r.ec != std::errc()) return t;
    t.append(std::string_view(tmp, static_cast<size_t>(r.ptr - tmp)));
    return t;
}

NumberText NumberText::withPrefix(std::string_view prefix, float value) {
    NumberText t;
    t.append(prefix);
    t.appendFloat(value);
    return t;
}

NumberText NumberText::withPrefix(std::string_view prefix, int value) {
    NumberText t;
    t.append(prefix);
    t.appendInt(value);
    return t;
}

} // namespace progress
