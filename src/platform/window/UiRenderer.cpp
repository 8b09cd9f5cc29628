#include "platform/window/UiRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/MapView.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiLayout.h"
#include "platform/window/GlRenderer.h"

namespace engine {
namespace {

// The size the Latin font is loaded at; also the size of texts that set none, and of the flat
// layout from which world labels are projected.
constexpr float kBaseFontSize = 20.0f;

// Clamps each channel to 0..1 and rounds to the nearest byte: 0.5 becomes 127.5 + 0.5, so 128.
// `alphaScale` fades without touching the colour: alpha 0.5 at scale 0.5 gives 64.
unsigned rgba(const Color& c, float alphaScale = 1.0f) {
    auto b = [](float v) { return static_cast<unsigned>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alphaScale));
}

// The list's order is the order of preference. The result is one of the passed pointers, so it
// lives as long as the caller's strings do.
const char* firstExisting(std::initializer_list<const char*> paths) {
    for (const char* p : paths) {
        // With an error code, a path that cannot be examined counts as absent instead of throwing.
        std::error_code ec;
        if (std::filesystem::exists(p, ec)) return p;
    }
    return nullptr;
}

// Decodes one UTF-8 character; advances `s`.
unsigned nextCodepoint(const char*& s, const char* end) {
    // The cast keeps bytes from 0x80 up positive where char is signed; the comparisons below
    // depend on it. `s` must be before `end` on entry, as this byte is read unchecked.
    unsigned c = static_cast<unsigned char>(*s++);
    // The lead byte tells how many bytes follow and how many of its own bits count. For 0xD8 0xB3
    // one byte follows: 0x18 shifted by 6, joined with 0x33, gives 0x633.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
    // The test against `end` keeps a character cut off at the end of the string from reading past
    // it.
    while (extra-- > 0 && s < end)
        c = (c << 6) | (static_cast<unsigned char>(*s++) & 0x3F);
    return c;
}

// The corners of the rectangle a..b turned by `degrees` counter-clockwise about `pivot` (screen pixels, y
// down), in the order top-left, top-right, bottom-right, bottom-left.
void rotatedCorners(ImVec2 a, ImVec2 b, ImVec2 pivot, float degrees, ImVec2 out[4]) {
    const float t = degrees * kDeg2Rad, c = std::cos(t), s = std::sin(t);
    const ImVec2 in[4] = {a, ImVec2(b.x, a.y), b, ImVec2(a.x, b.y)};
    for (int k = 0; k < 4; ++k) {
        // A point 10 pixels right of the pivot turned by 90 degrees ends 10 pixels above it: dx =
        // 10 and dy = 0 give y = pivot.y - 10.
        float dx = in[k].x - pivot.x, dy = pivot.y - in[k].y; // y up for the turn
        out[k] = ImVec2(pivot.x + dx * c - dy * s, pivot.y - (dx * s + dy * c));
    }
}

// The button around a button ("Hint" areas that take the taps on a buy button that is switched off).
Button* outerButton(const GameObject& o) {
    // Null for an object that is no button itself. The walk starts at the parent, so the object's
    // own button is not found, and the nearest one above wins.
    if (!o.getComponent<Button>()) return nullptr;
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        if (auto* b = t->gameObject().getComponent<Button>()) return b;
    return nullptr;
}

} // namespace

bool UiRenderer::init(std::string& error) {
    ImGuiIO& io = ImGui::GetIO();
    const char* latin = firstExisting({"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                                       "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    const char* arabic = firstExisting({"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
                                        "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
                                        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    // Only the Latin font is required; without an Arabic one init still succeeds and texts are
    // drawn in their stored order.
    if (!latin) {
        error = "no font found (install fonts-noto-core or fonts-dejavu-core)";
        return false;
    }
    // Pairs of first and last character, ended by 0. ImGui keeps the pointer until it builds the
    // font atlas, after this function has returned, so the ranges must be static.
    static const ImWchar latinRanges[] = {0x0020, 0x00FF, 0x2000, 0x206F, 0};
    // Arabic letters, presentation forms A and B: Persian texts are stored already shaped.
    static const ImWchar arabicRanges[] = {0x0600, 0x06FF, 0xFB50, 0xFDFF, 0xFE70, 0xFEFF, 0};
    font_ = io.Fonts->AddFontFromFileTTF(latin, kBaseFontSize, nullptr, latinRanges);
    if (arabic) {
        ImFontConfig merge;
        // Merging adds the glyphs to the font loaded just before, so font_ alone draws mixed
        // texts; the Latin font therefore has to be added first.
        merge.MergeMode = true;
        // The Arabic font's letters stand smaller than the Latin ones at the same size: a little larger,
        // a Persian word reads as well as a Latin one beside it.
        io.Fonts->AddFontFromFileTTF(arabic, kBaseFontSize * 1.25f, &merge, arabicRanges);
    }
    if (!font_) {
        error = std::string("cannot load font ") + latin;
        return false;
    }
    // The shaper opens the same file whose glyphs were merged above.
    shaperReady_ = arabic && shaper_.open(arabic);
    return true;
}

// Null means that the text is drawn as it stands. Otherwise the pointer leads into the cache and
// holds until a call with a text not yet cached empties it, so finish with one line before shaping
// a different text.
const ShapedLine* UiRenderer::shaped(const std::string& text) {
    if (!shaperReady_ || !TextShaper::needsShaping(text)) return nullptr;
    auto it = shapedCache_.find(text);
    if (it == shapedCache_.end()) {
        // Emptied before the new line goes in, so that the line returned below survives. The cache
        // thus holds at most 513 lines.
        if (shapedCache_.size() > 512) shapedCache_.clear(); // texts typed letter by letter
        it = shapedCache_.emplace(text, shaper_.shape(text)).first;
    }
    return &it->second;
}

// Expects the string as drawn, after shaping, because shaping may swap letters for other forms and
// those are what the font must contain.
void UiRenderer::countGlyphs(const std::string& drawn) {
    ++textsDrawn_;
    const char* s = drawn.data();
    const char* end = s + drawn.size();
    while (s < end) {
        unsigned cp = nextCodepoint(s, end);
        // Spaces and control characters have nothing to show. Characters from 0x10000 up do not
        // fit ImGui's default 16-bit ImWchar: the cast would look up a different character.
        if (cp > 0x20 && cp < 0x10000 && !font_->FindGlyphNoFallback(static_cast<ImWchar>(cp)))
            ++missingGlyphs_;
    }
}

// Returns the x at which the text starts, or the rectangle's left edge for an empty text. The text
// is centred vertically in both modes; without `centred` it starts 4 pixels in from the left. A
// rectangle without width turns wrapping off.
float UiRenderer::drawText(const std::string& logical, const Rect& r, float size, unsigned color,
                           bool centred) {
    if (logical.empty()) return r.x;
    const ShapedLine* line = shaped(logical);
    const std::string& text = line ? line->visual : logical;
    countGlyphs(text);
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    // The limit is one pixel wider than the wrap width, so that a line that just fills the
    // rectangle is measured whole.
    ImVec2 extent = font_->CalcTextSizeA(size, r.w > 0 ? r.w + 1 : FLT_MAX, r.w > 0 ? r.w : 0, text.c_str());
    // The extent is that of the widest line, so a wrapped text is centred as a block: 80 pixels
    // wide in a rectangle at x = 100 of width 200, it starts at 160.
    float x = centred ? r.x + (r.w - extent.x) * 0.5f : r.x + 4;
    float y = r.y + (r.h - extent.y) * 0.5f;
    dl->AddText(font_, size, ImVec2(x, y), color, text.c_str(), nullptr, r.w > 0 ? r.w : 0);
    return x;
}

// The label of the field being edited: its text as typed so far, the selection behind it and a caret
// that blinks twice a second.
void UiRenderer::drawEditing(const Text& label, const Rect& r, float size) {
    const TextEdit& e = EventSystem::edit();
    const std::string& logical = e.text();
    const ShapedLine* line = shaped(logical);
    const std::string& text = line ? line->visual : logical;
    // Measured without wrapping: the caret arithmetic below works on a single line.
    ImVec2 extent = font_->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    const float x0 = logical.empty() ? r.x + r.w * 0.5f : r.x + (r.w - extent.x) * 0.5f;
    const float top = r.y + (r.h - size) * 0.5f;
    // The x of the caret standing before logical character i.
    auto caretX = [&](size_t i) {
        // In an unshaped text the characters before the caret are the ones to its left. A shaped
        // line may run from right to left, so the shaper tells how many glyphs stand left of it.
        // The caret's x is then the width of that many characters of the drawn string: for "abc"
        // and i = 2, the width of "ab".
        size_t glyphs = i;
        if (line) glyphs = TextShaper::glyphsLeftOfCaret(*line, i);
        const char* p = text.c_str();
        const char* end = p + text.size();
        for (size_t k = 0; k < glyphs && p < end; ++k)
            nextCodepoint(p, end);
        return x0 + font_->CalcTextSizeA(size, FLT_MAX, 0, text.c_str(), p).x;
    };
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    // Added before the text so that it lies behind it. The anchor may be on either side of the
    // caret, hence the min and max.
    if (e.hasSelection()) {
        float a = caretX(e.anchor()), b = caretX(e.caret());
        dl->AddRectFilled(ImVec2(std::min(a, b), top), ImVec2(std::max(a, b), top + size),
                          IM_COL32(120, 170, 240, 160));
    }
    // This shapes the same text again and finds it in the cache, so `line`, which the caret below
    // still needs, stays valid.
    drawText(logical, r, size, rgba(label.color), true);
    // Shown in the first half of each second: at 3.2 s it is drawn, at 3.7 s it is not.
    if (std::fmod(Time::unscaledTime(), 1.0) < 0.5) {
        float cx = caretX(e.caret());
        dl->AddLine(ImVec2(cx, top), ImVec2(cx, top + size), IM_COL32(20, 20, 20, 255), 2.0f);
    }
}

void UiRenderer::drawWidget(const Drawn& d) {
    GameObject& o = *d.object;
    const Rect& r = d.rect;
    const float scale = d.scale, angle = d.angle;
    const ImVec2 pivot(d.pivot.x, d.pivot.y);
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ImVec2 a(r.x, r.y), b(r.x + r.w, r.y + r.h);
    auto* image = o.getComponent<Image>();
    auto* button = o.getComponent<Button>();
    bool dim = button && !button->interactable;
    if (image && image->isActiveAndEnabled()) {
        const unsigned tint = rgba(image->color, dim ? 0.5f : 1.0f);
        // A picture with no opacity (a fade waiting for its turn) would blend nothing over the whole of its
        // rectangle: it is left out.
        if (((tint >> IM_COL32_A_SHIFT) & 0xFF) != 0) {
            if (image->sprite && image->sprite->texture && gl_) {
                const Sprite& sp = *image->sprite;
                float tw = static_cast<float>(std::max(1, sp.texture->width)),
                      th = static_cast<float>(std::max(1, sp.texture->height));
                ImVec2 uv0(sp.rect.x / tw, 1.0f - (sp.rect.y + sp.rect.height) / th);
                ImVec2 uv1((sp.rect.x + sp.rect.width) / tw, 1.0f - sp.rect.y / th);
                if (sp.rect.width <= 0 || sp.rect.height <= 0) uv0 = ImVec2(0, 0), uv1 = ImVec2(1, 1);
                ImTextureID id =
                    reinterpret_cast<ImTextureID>(static_cast<intptr_t>(gl_->textureFor(sp.texture)));
                float fill =
                    image->type == ImageType::Filled ? std::clamp(image->fillAmount, 0.0f, 1.0f) : 1.0f;
                ImVec2 uvEnd(uv0.x + (uv1.x - uv0.x) * fill, uv1.y);
                if (std::fabs(angle) > 0.01f) {
                    // Turned pictures (dials, needles, the fortune wheel) turn about the rectangle's pivot.
                    ImVec2 q[4];
                    rotatedCorners(a, ImVec2(a.x + r.w * fill, b.y), pivot, angle, q);
                    dl->AddImageQuad(id, q[0], q[1], q[2], q[3], uv0, ImVec2(uvEnd.x, uv0.y), uvEnd,
                                     ImVec2(uv0.x, uvEnd.y), tint);
                } else {
                    dl->AddImage(id, a, ImVec2(a.x + r.w * fill, b.y), uv0, uvEnd, tint);
                }
            } else {
                float fill =
                    image->type == ImageType::Filled ? std::clamp(image->fillAmount, 0.0f, 1.0f) : 1.0f;
                if (std::fabs(angle) > 0.01f) {
                    ImVec2 q[4];
                    rotatedCorners(a, ImVec2(a.x + r.w * fill, b.y), pivot, angle, q);
                    dl->AddQuadFilled(q[0], q[1], q[2], q[3], tint);
                } else {
                    dl->AddRectFilled(a, ImVec2(a.x + r.w * fill, b.y), tint, 4.0f);
                }
            }
        }
    } else if (button && !outerButton(o)) { // an inner tap area draws nothing of its own
        dl->AddRectFilled(a, b, dim ? IM_COL32(90, 90, 90, 200) : IM_COL32(40, 110, 200, 230), 6.0f);
    }
    if (button && EventSystem::pressed() == &o) dl->AddRectFilled(a, b, IM_COL32(255, 255, 255, 60), 6.0f);
    if (auto* bar = o.getComponent<ProgressBar>()) {
        dl->AddRectFilled(a, b, IM_COL32(30, 30, 30, 200), 4.0f);
        dl->AddRectFilled(a, ImVec2(a.x + r.w * std::clamp(bar->displayedValue(), 0.0f, 1.0f), b.y),
                          IM_COL32(240, 180, 40, 255), 4.0f);
    }
    if (auto* slider = o.getComponent<Slider>()) {
        float cy = r.y + r.h * 0.5f;
        dl->AddRectFilled(ImVec2(a.x, cy - 3), ImVec2(b.x, cy + 3), IM_COL32(60, 60, 60, 255), 3.0f);
        float hx = r.x + r.w * std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
        dl->AddRectFilled(ImVec2(a.x, cy - 3), ImVec2(hx, cy + 3), IM_COL32(40, 140, 230, 255), 3.0f);
        dl->AddCircleFilled(ImVec2(hx, cy), std::max(6.0f, r.h * 0.35f),
                            slider->interactable ? IM_COL32(240, 240, 240, 255)
                                                 : IM_COL32(130, 130, 130, 255));
    }
    if (auto* toggle = o.getComponent<Toggle>()) {
        float s = std::min(r.h, 28.0f);
        ImVec2 ba(r.x, r.y + (r.h - s) * 0.5f), bb(r.x + s, r.y + (r.h + s) * 0.5f);
        dl->AddRectFilled(ba, bb, IM_COL32(240, 240, 240, 255), 4.0f);
        if (toggle->isOn())
            dl->AddRectFilled(ImVec2(ba.x + 5, ba.y + 5), ImVec2(bb.x - 5, bb.y - 5),
                              IM_COL32(40, 140, 230, 255), 2.0f);
    }
    if (auto* picker = o.getComponent<ColorPicker>()) {
        // Six hue bands across, each fading from its colours at the top to white at the bottom.
        for (int k = 0; k < 6; ++k) {
            float x0 = r.x + r.w * static_cast<float>(k) / 6.0f,
                  x1 = r.x + r.w * static_cast<float>(k + 1) / 6.0f;
            unsigned left = rgba(ColorPicker::colorAt(static_cast<float>(k) / 6.0f, 1));
            unsigned right = rgba(ColorPicker::colorAt(static_cast<float>(k + 1) / 6.0f - 1e-4f, 1));
            unsigned white = IM_COL32(255, 255, 255, 255);
            dl->AddRectFilledMultiColor(ImVec2(x0, a.y), ImVec2(x1, b.y), left, right, white, white);
        }
        dl->AddRect(a, b, IM_COL32(40, 40, 40, 255), 0, 0, 2.0f);
        Vec2 at = ColorPicker::pointOf(picker->color);
        ImVec2 mark(r.x + r.w * at.x, b.y - r.h * at.y);
        dl->AddCircleFilled(mark, 7, rgba(picker->color));
        dl->AddCircle(mark, 8, IM_COL32(20, 20, 20, 255), 0, 2.0f);
    }
    InputField* editing = EventSystem::editing();
    if (auto* field = o.getComponent<InputField>()) {
        dl->AddRectFilled(a, b, IM_COL32(250, 250, 250, 255), 4.0f);
        dl->AddRect(a, b, editing == field ? IM_COL32(40, 140, 230, 255) : IM_COL32(120, 120, 120, 255), 4.0f,
                    0, 2.0f);
        if (!field->textComponent ||
            field->textComponent->gameObject().transform().parent() != &o.transform())
            drawText(editing == field ? EventSystem::edit().text() : field->text(), r, kBaseFontSize * scale,
                     IM_COL32(20, 20, 20, 255), false);
    }
    if (auto* map = o.getComponent<MapView>(); map && map->isActiveAndEnabled()) drawMap(*map, r, scale);
    if (auto* text = o.getComponent<Text>(); text && text->isActiveAndEnabled()) {
        float size = (text->fontSize > 0 ? static_cast<float>(text->fontSize) : kBaseFontSize) * scale;
        if (editing && editing->textComponent.get() == text)
            drawEditing(*text, r, size);
        else
            drawText(text->text, r, size, rgba(text->color), true);
    }
    if (EventSystem::highlightSelected() && EventSystem::selected() == &o) {
        // What keys or a pad have selected: a bright frame just outside the control.
        dl->AddRect(ImVec2(a.x - 3, a.y - 3), ImVec2(b.x + 3, b.y + 3), IM_COL32(255, 210, 40, 255), 6.0f, 0,
                    3.0f);
    }
}

void UiRenderer::drawMap(const MapView& map, const Rect& r, float scale) {
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    // Map points come out of toWidget with y up from the widget's bottom edge; this turns them
    // into screen pixels with y down.
    auto onScreen = [&](Vec2 world) {
        Vec2 p = map.toWidget(world, r.w, r.h);
        return ImVec2(r.x + p.x, r.y + r.h - p.y);
    };
    // A member is reused so that its memory carries over from one map to the next.
    mapPoints_.clear();
    for (const Vec2& p : map.outline)
        mapPoints_.push_back(onScreen(p));
    if (mapPoints_.size() >= 2)
        dl->AddPolyline(mapPoints_.data(), static_cast<int>(mapPoints_.size()), rgba(map.lineColor),
                        ImDrawFlags_Closed, std::max(1.0f, map.lineWidth * scale));
    const float radius = std::max(2.0f, map.dotRadius * scale);
    // Back to front: the first dot (the player's) ends on top, ringed so that it stands out.
    for (size_t i = map.dots.size(); i-- > 0;) {
        // The colour list may be shorter than the list of dots; dots beyond its end are white.
        const Color c = i < map.dotColors.size() ? map.dotColors[i] : Color::white();
        const ImVec2 at = onScreen(map.dots[i]);
        const float size = i == 0 ? radius * 1.4f : radius;
        // The rim is a larger disc beneath the dot. With radius 5 at scale 1 the first dot has
        // radius 7 on a white disc of 9.5, the others 5 on a dark one of 6.5.
        dl->AddCircleFilled(at, size + (i == 0 ? 2.5f : 1.5f) * scale,
                            i == 0 ? IM_COL32(255, 255, 255, 255) : IM_COL32(10, 10, 10, 230));
        dl->AddCircleFilled(at, size, rgba(c));
    }
}

// Each label is laid out flat, then every vertex of its glyphs is carried onto the label's square in the
// world and through the camera, so the text lies on the plate in perspective. A label seen from behind,
// too far off to read, or hidden behind a collider is not drawn.
void UiRenderer::drawWorldLabels(int height) {
    const Camera* camera = Camera::main();
    if (!camera || Text::inWorld().empty()) return;
    const Vec3 eye = camera->transform().position();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    for (const Text* label : Text::inWorld()) {
        if (label->text.empty()) continue;
        const Transform& t = label->transform();
        const Vec3 centre = t.position();
        // The readable side of a label looks along its local -z.
        const Vec3 face = t.rotation() * Vec3{0, 0, -1};
        const Vec3 toEye = eye - centre;
        // Zero or less means that the eye is behind the label or exactly in its plane.
        if (dot(toEye, face) <= 0) continue;
        const Vec3 right = t.transformVector({1, 0, 0}), up = t.transformVector({0, 1, 0});
        // One centimetre in front of the plate, so that the sight ray ends before the surface the
        // text lies on.
        const Vec3 front = centre + face * 0.01f;
        const Vec3 ray = front - eye;
        const float distance = ray.length();
        if (distance < camera->nearClipPlane || distance > 60) continue;
        // The projected height in pixels of one local unit, the label's full height.
        const float onScreen = std::fabs(camera->worldToScreenPoint(centre + up * 0.5f).y -
                                         camera->worldToScreenPoint(centre - up * 0.5f).y);
        if (onScreen < 4) continue; // too small to read
        // The label's own body does not hide it (a plate sunk into the car's collider): what faces the
        // camera of its car is in view.
        const Rigidbody* own = label->gameObject().getComponentInParent<Rigidbody>();
        RaycastHit hit;
        if (Physics::raycastIgnoring(own, eye, ray, distance, Physics::kDefaultRaycastLayers, hit)) continue;

        const ShapedLine* line = shaped(label->text);
        const std::string& text = line ? line->visual : label->text;
        // Comes after the visibility tests, so hidden labels do not enter the counters.
        countGlyphs(text);
        const float across = right.length(), tall = up.length();
        // Both are divisors below; a label scaled to nothing has no plate to draw on.
        if (across <= 0 || tall <= 0) continue;
        // Vertices from this index on belong to this label; nothing else may be added to the list
        // until they have been moved.
        const int first = dl->VtxBuffer.Size;
        dl->AddText(font_, kBaseFontSize, ImVec2(0, 0), rgba(label->color), text.c_str());
        // The glyphs' own box (the line's height has room above and below them) fills most of the plate.
        ImVec2 lo(FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX);
        for (int i = first; i < dl->VtxBuffer.Size; ++i) {
            const ImVec2& p = dl->VtxBuffer[i].pos;
            lo = ImVec2(std::min(lo.x, p.x), std::min(lo.y, p.y));
            hi = ImVec2(std::max(hi.x, p.x), std::max(hi.y, p.y));
        }
        // A text of nothing but spaces adds no vertices and leaves the box inside out; its size
        // would be a divisor below.
        if (hi.x <= lo.x || hi.y <= lo.y) continue;
        // Metres per pixel of the flat layout, the same across and up.
        const float m = std::min(0.85f * across / (hi.x - lo.x), 0.6f * tall / (hi.y - lo.y));
        // Dividing by the lengths takes the label's own scale out again, so a wide plate does not
        // stretch its letters.
        const Vec3 perPixelX = right * (m / across), perPixelY = up * (m / tall);
        const ImVec2 mid((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
        for (int i = first; i < dl->VtxBuffer.Size; ++i) {
            ImVec2& p = dl->VtxBuffer[i].pos;
            // Offsets are taken from the middle of the glyph box, which puts it on the plate's
            // centre; y is subtracted the other way round because the flat layout runs down and
            // `up` runs up.
            const Vec3 at =
                camera->worldToScreenPoint(centre + perPixelX * (p.x - mid.x) + perPixelY * (mid.y - p.y));
            // Only positions change; the texture coordinates, colours and indices ImGui wrote stay
            // in use.
            p = ImVec2(at.x, static_cast<float>(height) - at.y);
        }
    }
}

void UiRenderer::draw(int width, int height) {
    missingGlyphs_ = 0;
    textsDrawn_ = 0;
    // Before the widgets, so that the interface covers the labels.
    drawWorldLabels(height);
    const float h = static_cast<float>(height);
    // Widgets are painted in the order the layout returns them. In a window 1080 high, one at y =
    // 100 with height 50 gets its top edge at 1080 - 150 = 930.
    for (const LaidOutWidget& l : UiLayout::compute(width, height)) {
        // The layout's pixels run up from the bottom; ImGui's run down from the top.
        Drawn d{l.object,
                {l.rect.x, h - (l.rect.y + l.rect.h), l.rect.w, l.rect.h},
                l.scale,
                l.angle,
                {l.pivot.x, h - l.pivot.y}};
        drawWidget(d);
    }
}

} // namespace engine
