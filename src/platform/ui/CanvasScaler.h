#pragma once
// How a canvas grows with the screen: its widgets are laid out for a reference resolution, then every offset
// and size is multiplied by one scale factor chosen from the screen's size. A root widget with a scaler fills
// the screen; root widgets without one are laid out by the default scaler (1280 × 720, Expand).
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace engine {

// MatchWidthOrHeight: a blend of the width's and the height's ratio (0 the width, 1 the height, taken in
// log space so that 0.5 treats doubling either side alike). Expand: the reference rectangle always fits
// inside the screen (the smaller ratio). Shrink: the screen always fits inside it (the larger ratio).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Component {
  public:
    Vec2 referenceResolution{1280, 720};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0;
    float scaleFactor(float screenW, float screenH) const;
};

// The scale factor for a screen of w × h pixels; a degenerate reference or screen gives 1.
float canvasScaleFactor(Vec2 reference, ScreenMatchMode mode, float match, float w, float h);

} // namespace engine
