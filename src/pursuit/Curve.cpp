/*
 * Clamps to the end keys, then takes the first segment whose end reaches the given time, which
 * depends on keys being sorted.
 */
#include "pursuit/Curve.h"

#include <cmath>

#include "platform/core/Register.h"

namespace pursuit {

float Curve::evaluate(float t) const {
    if (keys.empty()) return 0;
    // Written as a negation so that a NaN time also returns the first value.
    if (!(t > keys.front().x)) return keys.front().y;
    if (t >= keys.back().x) return keys.back().y;
    for (size_t i = 1; i < keys.size(); ++i) {
        const engine::Vec2& a = keys[i - 1];
        const engine::Vec2& b = keys[i];
        if (t > b.x) continue;
        float span = b.x - a.x;
        // Keys (0, 1) and (10, 3) read at 5 give 2.
        return span > 0 ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
    }
    return keys.back().y;
}

namespace {
const engine::RecordRegistrar<Curve> reg("pursuit.Curve", [](auto& t) { t.field("keys", &Curve::keys); });
} // namespace

} // namespace pursuit
