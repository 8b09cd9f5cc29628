#pragma once
// Draws the widgets of the loaded scenes at their screen rectangles with Dear ImGui's draw lists, and turns
// the pointer into clicks, drags and text entry on them.
#include <imgui.h>

#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace engine {

class GameObject;
class GlRenderer;
class InputField;
class MapView;

struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0; // pixels, y down from the top-left
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

class UiRenderer {
  public:
    // Loads a font with Latin and Arabic presentation-form glyphs; false when none is found.
    bool init(std::string& error);
    void setRenderer(GlRenderer* r) { gl_ = r; }
    // Draws every active widget; call between ImGui::NewFrame and ImGui::Render.
    void draw(int width, int height);
    // Pointer events in window pixels (y down). Returns true when a widget took the event.
    bool pointerDown(Vec2 p);
    bool pointerMove(Vec2 p, bool held);
    bool pointerUp(Vec2 p);
    // Text typed while an input field has the focus.
    bool textInput(const std::string& utf8);
    bool keyBackspace();
    bool keyEnter();
    bool editing() const { return static_cast<bool>(focused_); }
    // Characters drawn that the font has no glyph for (a test that Persian labels show as words).
    int missingGlyphs() const { return missingGlyphs_; }
    int textsDrawn() const { return textsDrawn_; }

  private:
    struct Drawn {
        GameObject* object;
        ScreenRect rect;
        float scale; // of the object and its parents: pop-ups grow from nothing
        float angle; // degrees counter-clockwise in the screen's plane
        Vec2 pivot;  // screen pixels, y down: what a turned widget turns about
    };
    void layout(GameObject& o, const ScreenRect& parent, int screenH, float scale);
    void drawWidget(const Drawn& d);
    void drawText(const std::string& text, const ScreenRect& r, float size, unsigned color, bool centred);
    void drawMap(const MapView& map, const ScreenRect& r, float scale);
    GameObject* hit(Vec2 p) const;

    GlRenderer* gl_ = nullptr;
    ImFont* font_ = nullptr;
    std::vector<Drawn> drawn_;
    Ref<GameObject> pressed_;
    Ref<GameObject> dragging_;
    Ref<InputField> focused_;
    std::string editText_;
    std::vector<ImVec2> mapPoints_; // kept between frames: a map's outline on the screen
    int missingGlyphs_ = 0;
    int textsDrawn_ = 0;
};

} // namespace engine
