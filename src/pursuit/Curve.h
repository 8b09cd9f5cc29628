#pragma once
// A curve of (time, value) keys read by straight lines between keys and held flat beyond the ends (the
// engine-speed curve of the kit car). An empty curve reads 0.
#include <vector>

#include "platform/core/FieldTraits.h"
#include "platform/math/Math.h"

namespace pursuit {

struct Curve {
    std::vector<engine::Vec2> keys; // sorted by time (x)

    float evaluate(float time) const;
};

} // namespace pursuit

RACEGAME_RECORD(pursuit::Curve)
