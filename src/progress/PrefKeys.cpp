/*
 * Builds saved-progress keys by appending their parts in order to an empty Key, whose inline
 * buffer and length carry the result.
 */
#include "progress/PrefKeys.h"

#include <charconv>
#include <cstring>

namespace progress {

void Key::append(std::string_view s) {
    // Copies only what still fits: with 45 characters held, a 5-character suffix keeps its first
    // 2.
    size_t n = std::min(s.size(), kCapacity - len_);
    std::memcpy(buf_ + len_, s.data(), n);
    len_ += n;
}

void Key::append(int n) {
    // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of room.
    char tmp[16];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, n);
    append(std::string_view(tmp, static_cast<size_t>(r.ptr - tmp)));
}

Key Key::car(int carIndex, std::string_view suffix) {
    Key k;
    k.append(carIndex);
    k.append(suffix);
    return k;
}

Key Key::carItem(int carIndex, std::string_view word, int item) {
    Key k;
    k.append(carIndex);
    k.append(word);
    k.append(item);
    return k;
}

Key Key::wordCar(std::string_view word, int carIndex) {
    Key k;
    k.append(word);
    k.append(carIndex);
    return k;
}

Key Key::named(std::string_view prefix, std::string_view name) {
    Key k;
    k.append(prefix);
    k.append(name);
    return k;
}

} // namespace progress
