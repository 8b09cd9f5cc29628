#pragma once
// Draws the widgets of the loaded scenes at their laid-out rectangles with Dear ImGui's draw lists: pictures,
// buttons, bars, sliders, toggles, fields with their caret and selection, the control that keys have
// selected, and texts (right-to-left ones shaped first); under them, the labels that lie in the world.
#include <imgui.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/TextShaper.h"

namespace engine {

class GameObject;
class GlRenderer;
class MapView;
class Text;

class UiRenderer {
  public:
    // Loads a font with Latin and Arabic presentation-form glyphs; false when none is found.
    bool init(std::string& error);
    void setRenderer(GlRenderer* r) { gl_ = r; }
    // Draws every active widget; call between ImGui::NewFrame and ImGui::Render.
    void draw(int width, int height);
    // Characters drawn that the font has no glyph for (a test that Persian labels show as words).
    int missingGlyphs() const { return missingGlyphs_; }
    int textsDrawn() const { return textsDrawn_; }

  private:
    struct Rect {
        float x = 0, y = 0, w = 0, h = 0; // pixels, y down from the top-left
    };
    struct Drawn {
        GameObject* object;
        Rect rect;
        float scale; // of the canvas, the object and its parents: pop-ups grow from nothing
        float angle; // degrees counter-clockwise in the screen's plane
        Vec2 pivot;  // screen pixels, y down: what a turned widget turns about
    };
    void drawWidget(const Drawn& d);
    // Draws a line of text in the rectangle; returns the x where it starts.
    float drawText(const std::string& text, const Rect& r, float size, unsigned color, bool centred);
    void drawEditing(const Text& label, const Rect& r, float size);
    void drawMap(const MapView& map, const Rect& r, float scale);
    // Labels that lie in the world (number plates), drawn on their surface as the main camera sees it.
    void drawWorldLabels(int height);
    void countGlyphs(const std::string& drawn);
    const ShapedLine* shaped(const std::string& text);

    GlRenderer* gl_ = nullptr;
    ImFont* font_ = nullptr;
    TextShaper shaper_;
    bool shaperReady_ = false;
    std::unordered_map<std::string, ShapedLine> shapedCache_;
    std::vector<ImVec2> mapPoints_; // kept between frames: a map's outline on the screen
    int missingGlyphs_ = 0;
    int textsDrawn_ = 0;
};

} // namespace engine
