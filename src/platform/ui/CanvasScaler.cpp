/*
 * Reduces the screen-to-reference ratios of width and height to one scale factor, as the chosen
 * mode directs.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Register.h"

RACEGAME_ENUM(engine::ScreenMatchMode, "MatchWidthOrHeight", "Expand", "Shrink")

namespace engine {

float canvasScaleFactor(Vec2 reference, ScreenMatchMode mode, float match, float w, float h) {
    // Written as "not greater than" so that NaN is caught along with zero and negatives, before
    // the divisions and logarithms.
    if (!(reference.x > 0) || !(reference.y > 0) || !(w > 0) || !(h > 0)) return 1.0f;
    const float rw = w / reference.x, rh = h / reference.y;
    switch (mode) {
    case ScreenMatchMode::Expand:
        return std::min(rw, rh);
    case ScreenMatchMode::Shrink:
        return std::max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    const float t = std::isnan(match) ? 0.0f : std::clamp(match, 0.0f, 1.0f);
    // With ratios 2 and 0.5 and t = 0.5 the logs 1 and -1 cancel to a factor of 1, where a plain
    // average would give 1.25.
    return std::exp2(std::log2(rw) * (1 - t) + std::log2(rh) * t);
}

float CanvasScaler::scaleFactor(float screenW, float screenH) const {
    return canvasScaleFactor(referenceResolution, screenMatchMode, matchWidthOrHeight, screenW, screenH);
}

namespace {
const ComponentRegistrar<CanvasScaler> reg("CanvasScaler", [](auto& t) {
    t.field("referenceResolution", &CanvasScaler::referenceResolution);
    t.field("screenMatchMode", &CanvasScaler::screenMatchMode);
    t.field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
});
} // namespace

} // namespace engine
