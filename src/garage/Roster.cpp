/*
 * Works out where the garage arrows lead by scanning a list of skip flags.
 */
#include "garage/Roster.h"

#include <algorithm>

namespace garage {

int stepRoster(const std::vector<bool>& skipped, int from, int direction) {
    const int n = static_cast<int>(skipped.size());
    if (n == 0) return 0;
    for (int j = from + direction; j >= 0 && j < n; j += direction)
        if (!skipped[static_cast<size_t>(j)]) return j;
    // Nothing ahead, so scan back from the far end: with three cars, the last one skipped, a step
    // of +1 from 1 tries 2 and stops at 1.
    for (int j = direction > 0 ? n - 1 : 0; j >= 0 && j < n; j -= direction)
        if (!skipped[static_cast<size_t>(j)]) return j;
    return std::clamp(from, 0, n - 1);
}

bool carToGoTo(const std::vector<bool>& skipped, int from, int direction) {
    const int n = static_cast<int>(skipped.size());
    for (int j = from + direction; j >= 0 && j < n; j += direction)
        if (!skipped[static_cast<size_t>(j)]) return true;
    return false;
}

} // namespace garage
