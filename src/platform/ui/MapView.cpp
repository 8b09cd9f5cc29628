/*
 * Fits a world-space outline into a widget's rectangle. fitOutline stores the bounds of the points
 * as the view, and toWidget maps points through that view, so a changed outline needs another
 * fitOutline before the mapping follows it.
 */
#include "platform/ui/MapView.h"

#include <algorithm>

#include "platform/core/Register.h"

namespace engine {

void MapView::fitOutline() {
    if (outline.empty()) return;
    viewMin = viewMax = outline.front();
    for (const Vec2& p : outline) {
        viewMin = {std::min(viewMin.x, p.x), std::min(viewMin.y, p.y)};
        viewMax = {std::max(viewMax.x, p.x), std::max(viewMax.y, p.y)};
    }
}

Vec2 MapView::toWidget(Vec2 world, float w, float h) const {
    // At 0.45 a side, a tenth of the widget is still left for the view.
    const float m = std::clamp(margin, 0.0f, 0.45f);
    const float innerW = w * (1 - 2 * m), innerH = h * (1 - 2 * m);
    const float spanX = std::max(viewMax.x - viewMin.x, 1e-3f),
                spanZ = std::max(viewMax.y - viewMin.y, 1e-3f);
    // The smaller scale fits both axes: a 100 × 50 view in a clear 200 × 200 area gives min(2, 4)
    // = 2.
    const float s = std::min(innerW / spanX, innerH / spanZ);
    const Vec2 centre = (viewMin + viewMax) * 0.5f;
    return {w * 0.5f + (world.x - centre.x) * s, h * 0.5f + (world.y - centre.y) * s};
}

namespace {
const ComponentRegistrar<MapView> reg("MapView", [](auto& t) {
    t.field("outline", &MapView::outline);
    t.field("dots", &MapView::dots);
    t.field("dotColors", &MapView::dotColors);
    t.field("viewMin", &MapView::viewMin);
    t.field("viewMax", &MapView::viewMax);
    t.field("lineColor", &MapView::lineColor);
    t.field("lineWidth", &MapView::lineWidth);
    t.field("dotRadius", &MapView::dotRadius);
    t.field("margin", &MapView::margin);
    t.method("FitOutline", &MapView::fitOutline);
});
} // namespace

} // namespace engine
