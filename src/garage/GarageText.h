#pragma once
// Persian texts of the garage, stored reversed in Arabic presentation forms and shown as stored.
#include <string_view>

namespace garage {

// " coin " before a car's coin price.
inline constexpr std::string_view kCoinWord = " \uFEEA\uFB91\uFEB3 ";
// "installed", shown in place of the price of an owned rim set or spoiler.
inline constexpr std::string_view kInstalledMark = "\uFEAA\uFEB7 \uFE90\uFEBC\uFEE7";

// The garage scene's name: rim and spoiler fitting shows prices only there.
inline constexpr std::string_view kMenuScene = "Menu";

} // namespace garage
