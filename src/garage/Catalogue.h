#pragma once
// Small rules shared by the garage's catalogues: reading a list entry with a default, checking a stored
// index, and the buy-button rule.
#include <cstddef>
#include <vector>

namespace engine {
class Button;
}

namespace garage {

template <class T> T entryOr(const std::vector<T>& list, int index, T fallback = T{}) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)]
                                                                  : fallback;
}
inline bool flagAt(const std::vector<bool>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() && list[static_cast<size_t>(index)];
}

// `index` when it names an entry of a list of `size`; otherwise 0, the value a missing key reads, with a
// console message the first time each kind (`what`, a literal) is out of range.
int indexOrDefault(int index, size_t size, const char* what);

// The buy button of a previewed item: interactable when the balance covers the price and the item is not
// owned; not interactable when the balance is short; otherwise (owned and affordable) left as it is.
void applyBuyRule(engine::Button* button, float balance, int price, int owned);

} // namespace garage
