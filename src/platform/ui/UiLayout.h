#pragma once
// Where every active widget of the loaded scenes sits on the screen, in drawing order (later ones on top).
// The window draws from it, pointers are hit-tested against it, and the runner reads `screenRect` from it.
#include <vector>

#include "platform/math/Math.h"

namespace engine {

class GameObject;

// Pixels from the screen's bottom-left corner, y up: the coordinates the pointer uses.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

struct LaidOutWidget {
    GameObject* object = nullptr;
    ScreenRect rect;
    float scale = 1; // the canvas's scale factor times the object's and its parents' scale
    float angle = 0; // degrees counter-clockwise in the screen's plane
    Vec2 pivot;      // what a turned widget turns about, in the same pixels
};

class UiLayout {
  public:
    // Lays out the loaded scenes for a screen of width × height pixels; the list stays valid until the
    // next call (its storage is reused, so a running scene lays out without allocating).
    static const std::vector<LaidOutWidget>& compute(int width, int height);
    // For the screen the game is told it has (Screen::width() × Screen::height()).
    static const std::vector<LaidOutWidget>& compute();
    // The widget's rectangle in the last computed layout; false when it was not laid out (inactive, no rect,
    // or scaled to nothing).
    static bool rectOf(const GameObject& o, ScreenRect& out);
};

} // namespace engine
