#include "progress/FirstRun.h"

#include "platform/core/Random.h"

namespace progress {

std::string guestName(int number) {
    return "Guest" + std::to_string(number);
}

// The upper bound is exclusive, so 99999 itself is never drawn.
int drawGuestNumber() {
    return engine::Random::range(0, 99999);
}

} // namespace progress
