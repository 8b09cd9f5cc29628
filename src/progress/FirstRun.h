#pragma once
// Pieces of the first-run set-up that need no scene: the guest name.
#include <string>

namespace progress {

// "Guest" followed at once by `number` in decimal: Guest4711.
std::string guestName(int number);
// A guest number drawn uniformly from 0 to 99998.
int drawGuestNumber();

inline constexpr int kFirstRunCoins = 3000;
inline constexpr int kFirstRunGas = 15;
inline constexpr int kFirstRunQuality = 5;

} // namespace progress
