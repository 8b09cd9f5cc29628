#pragma once
// Whether a light bar flashes.
#include "platform/core/FieldTraits.h"

namespace pursuit {

enum class LightsMode { Active = 1, Inactive = 2 };

inline LightsMode toggled(LightsMode m) {
    return m == LightsMode::Active ? LightsMode::Inactive : LightsMode::Active;
}

} // namespace pursuit

RACEGAME_ENUM(pursuit::LightsMode, "0", "Active", "Inactive")
