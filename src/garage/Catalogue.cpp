/*
 * Reads of saved list indices and the state of buy buttons both pass through here, so a stale
 * index or a missing button cannot stop a garage screen.
 */
#include "garage/Catalogue.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/ui/Button.h"

namespace garage {

int indexOrDefault(int index, size_t size, const char* what) {
    if (index >= 0 && static_cast<size_t>(index) < size) return index;
    // Static, so the list of reported kinds lasts for the whole run. It compares pointers, not
    // text, which is why callers pass a literal.
    static std::vector<const char*> reported;
    if (std::find(reported.begin(), reported.end(), what) == reported.end()) {
        reported.push_back(what);
        engine::Log::warning(std::string(what) + " index " + std::to_string(index) +
                             " is outside its list of " + std::to_string(size) + "; using 0");
    }
    return 0;
}

void applyBuyRule(engine::Button* button, float balance, int price, int owned) {
    if (!button) return;
    if (balance >= static_cast<float>(price) && owned == 0)
        button->interactable = true;
    else if (balance < static_cast<float>(price))
        button->interactable = false;
}

} // namespace garage
