#pragma once
// Stepping through the garage roster, where some cars are skipped by the arrows.
#include <vector>

namespace garage {

// The next car from `from` in `direction` (+1 or -1) that is not skipped. When none is left on that
// side it stops at the last car not skipped in that direction, which is `from` itself when `from` is
// not skipped; with every car skipped, `from` clamped to the roster.
int stepRoster(const std::vector<bool>& skipped, int from, int direction);
// Whether a car that is not skipped lies beyond `from` in `direction`: the arrow on that side shows.
bool carToGoTo(const std::vector<bool>& skipped, int from, int direction);

} // namespace garage
