#pragma once
// A small map widget: a closed outline and coloured dots given in world x, z, fitted into the widget's
// rectangle (world x to the right, world z up) with the aspect kept. The window draws it; headless its
// lists are plain data the runner reads.
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace engine {

class MapView : public Component {
  public:
    std::vector<Vec2> outline;    // world x, z of a closed line
    std::vector<Vec2> dots;       // world x, z; the first is drawn larger, on top of the others
    std::vector<Color> dotColors; // one per dot (white where missing)
    Vec2 viewMin, viewMax;        // the world area shown, x and z (fitOutline sets it)
    Color lineColor{0.92f, 0.92f, 0.92f, 1};
    float lineWidth = 3;  // px at the reference layout
    float dotRadius = 5;  // px at the reference layout
    float margin = 0.08f; // share of the widget kept clear around the view

    // Sets the view to the outline's bounds.
    void fitOutline();
    // Where a world point falls in a widget of w × h pixels: pixels right and up from its bottom-left
    // corner. The view is scaled alike on both axes and centred.
    Vec2 toWidget(Vec2 world, float w, float h) const;
};

} // namespace engine
