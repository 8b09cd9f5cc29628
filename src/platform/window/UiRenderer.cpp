#include "platform/window/UiRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/MapView.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/window/GlRenderer.h"

namespace engine {
namespace {

constexpr float kBaseFontSize = 20.0f;

unsigned rgba(const Color& c, float alphaScale = 1.0f) {
    auto b = [](float v) { return static_cast<unsigned>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alphaScale));
}

const char* firstExisting(std::initializer_list<const char*> paths) {
    for (const char* p : paths) {
        std::error_code ec;
        if (std::filesystem::exists(p, ec)) return p;
    }
    return nullptr;
}

// Decodes one UTF-8 character; advances `s`.
unsigned nextCodepoint(const char*& s, const char* end) {
    unsigned c = static_cast<unsigned char>(*s++);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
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
        float dx = in[k].x - pivot.x, dy = pivot.y - in[k].y; // y up for the turn
        out[k] = ImVec2(pivot.x + dx * c - dy * s, pivot.y - (dx * s + dy * c));
    }
}

// The button around a button ("Hint" areas that take the taps on a buy button that is switched off).
Button* outerButton(const GameObject& o) {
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
    if (!latin) {
        error = "no font found (install fonts-noto-core or fonts-dejavu-core)";
        return false;
    }
    static const ImWchar latinRanges[] = {0x0020, 0x00FF, 0x2000, 0x206F, 0};
    // Arabic letters, presentation forms A and B: Persian texts are stored already shaped.
    static const ImWchar arabicRanges[] = {0x0600, 0x06FF, 0xFB50, 0xFDFF, 0xFE70, 0xFEFF, 0};
    font_ = io.Fonts->AddFontFromFileTTF(latin, kBaseFontSize, nullptr, latinRanges);
    if (arabic) {
        ImFontConfig merge;
        merge.MergeMode = true;
        io.Fonts->AddFontFromFileTTF(arabic, kBaseFontSize, &merge, arabicRanges);
    }
    if (!font_) {
        error = std::string("cannot load font ") + latin;
        return false;
    }
    return true;
}

void UiRenderer::layout(GameObject& o, const ScreenRect& parent, int screenH, float scale) {
    if (!o.activeInHierarchy()) return;
    ScreenRect r = parent;
    if (o.hasRect) {
        const UiRect& u = o.rect;
        // Anchors and offsets use y up from the bottom, as the scene data does.
        float px0 = parent.x, pw = parent.w;
        float pyBottom = static_cast<float>(screenH) - (parent.y + parent.h), ph = parent.h;
        float ax0 = px0 + u.anchorMin.x * pw, ax1 = px0 + u.anchorMax.x * pw;
        float ay0 = pyBottom + u.anchorMin.y * ph, ay1 = pyBottom + u.anchorMax.y * ph;
        float w = (ax1 - ax0) + u.size.x, h = (ay1 - ay0) + u.size.y;
        float pivotX = ax0 + (ax1 - ax0) * u.pivot.x + u.position.x * scale;
        float pivotY = ay0 + (ay1 - ay0) * u.pivot.y + u.position.y * scale;
        // Pop-ups grow from their pivot: the object's scale sizes the rectangle (and what it holds).
        const Vec3& sc = o.transform().localScale();
        if (std::fabs(sc.x) < 1e-3f || std::fabs(sc.y) < 1e-3f) return;
        w *= sc.x * scale;
        h *= sc.y * scale;
        float left = pivotX - w * u.pivot.x, bottom = pivotY - h * u.pivot.y;
        r = {left, static_cast<float>(screenH) - (bottom + h), w, h};
        // Widgets turn only in the screen's plane: the world rotation about z, counter-clockwise.
        float angle = o.transform().rotation().eulerAngles().z;
        if (angle > 180.0f) angle -= 360.0f;
        drawn_.push_back({&o, r, scale * sc.x, angle, {pivotX, static_cast<float>(screenH) - pivotY}});
    }
    float childScale = o.hasRect ? scale * o.transform().localScale().x : scale;
    for (auto* ch : o.transform().children())
        layout(ch->gameObject(), r, screenH, childScale);
}

void UiRenderer::drawText(const std::string& text, const ScreenRect& r, float size, unsigned color,
                          bool centred) {
    if (text.empty()) return;
    ++textsDrawn_;
    const char* s = text.data();
    const char* end = s + text.size();
    while (s < end) {
        unsigned cp = nextCodepoint(s, end);
        if (cp > 0x20 && cp < 0x10000 && !font_->FindGlyphNoFallback(static_cast<ImWchar>(cp)))
            ++missingGlyphs_;
    }
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ImVec2 extent = font_->CalcTextSizeA(size, r.w > 0 ? r.w + 1 : FLT_MAX, r.w > 0 ? r.w : 0, text.c_str());
    float x = centred ? r.x + (r.w - extent.x) * 0.5f : r.x + 4;
    float y = r.y + (r.h - extent.y) * 0.5f;
    dl->AddText(font_, size, ImVec2(x, y), color, text.c_str(), nullptr, r.w > 0 ? r.w : 0);
}

void UiRenderer::drawWidget(const Drawn& d) {
    GameObject& o = *d.object;
    const ScreenRect& r = d.rect;
    const float scale = d.scale, angle = d.angle;
    const ImVec2 pivot(d.pivot.x, d.pivot.y);
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ImVec2 a(r.x, r.y), b(r.x + r.w, r.y + r.h);
    auto* image = o.getComponent<Image>();
    auto* button = o.getComponent<Button>();
    bool dim = button && !button->interactable;
    if (image && image->isActiveAndEnabled()) {
        float alpha = dim ? 0.5f : 1.0f;
        if (image->sprite && image->sprite->texture && gl_) {
            const Sprite& sp = *image->sprite;
            float tw = static_cast<float>(std::max(1, sp.texture->width)),
                  th = static_cast<float>(std::max(1, sp.texture->height));
            ImVec2 uv0(sp.rect.x / tw, 1.0f - (sp.rect.y + sp.rect.height) / th);
            ImVec2 uv1((sp.rect.x + sp.rect.width) / tw, 1.0f - sp.rect.y / th);
            if (sp.rect.width <= 0 || sp.rect.height <= 0) uv0 = ImVec2(0, 0), uv1 = ImVec2(1, 1);
            ImTextureID id =
                reinterpret_cast<ImTextureID>(static_cast<intptr_t>(gl_->textureFor(sp.texture)));
            float fill = image->type == ImageType::Filled ? std::clamp(image->fillAmount, 0.0f, 1.0f) : 1.0f;
            ImVec2 uvEnd(uv0.x + (uv1.x - uv0.x) * fill, uv1.y);
            if (std::fabs(angle) > 0.01f) {
                // Turned pictures (dials, needles, the fortune wheel) turn about the rectangle's pivot.
                ImVec2 q[4];
                rotatedCorners(a, ImVec2(a.x + r.w * fill, b.y), pivot, angle, q);
                dl->AddImageQuad(id, q[0], q[1], q[2], q[3], uv0, ImVec2(uvEnd.x, uv0.y), uvEnd,
                                 ImVec2(uv0.x, uvEnd.y), rgba(image->color, alpha));
            } else {
                dl->AddImage(id, a, ImVec2(a.x + r.w * fill, b.y), uv0, uvEnd, rgba(image->color, alpha));
            }
        } else {
            float fill = image->type == ImageType::Filled ? std::clamp(image->fillAmount, 0.0f, 1.0f) : 1.0f;
            if (std::fabs(angle) > 0.01f) {
                ImVec2 q[4];
                rotatedCorners(a, ImVec2(a.x + r.w * fill, b.y), pivot, angle, q);
                dl->AddQuadFilled(q[0], q[1], q[2], q[3], rgba(image->color, alpha));
            } else {
                dl->AddRectFilled(a, ImVec2(a.x + r.w * fill, b.y), rgba(image->color, alpha), 4.0f);
            }
        }
    } else if (button && !outerButton(o)) { // an inner tap area draws nothing of its own
        dl->AddRectFilled(a, b, dim ? IM_COL32(90, 90, 90, 200) : IM_COL32(40, 110, 200, 230), 6.0f);
    }
    if (button && pressed_.get() == &o) dl->AddRectFilled(a, b, IM_COL32(255, 255, 255, 60), 6.0f);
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
    if (auto* field = o.getComponent<InputField>()) {
        dl->AddRectFilled(a, b, IM_COL32(250, 250, 250, 255), 4.0f);
        dl->AddRect(a, b,
                    focused_.get() == field ? IM_COL32(40, 140, 230, 255) : IM_COL32(120, 120, 120, 255),
                    4.0f, 0, 2.0f);
        std::string shown = focused_.get() == field ? editText_ + "|" : field->text();
        if (!field->textComponent ||
            field->textComponent->gameObject().transform().parent() != &o.transform())
            drawText(shown, r, kBaseFontSize, IM_COL32(20, 20, 20, 255), false);
    }
    if (auto* map = o.getComponent<MapView>(); map && map->isActiveAndEnabled()) drawMap(*map, r, scale);
    if (auto* text = o.getComponent<Text>(); text && text->isActiveAndEnabled()) {
        float size = text->fontSize > 0 ? static_cast<float>(text->fontSize) : kBaseFontSize;
        drawText(text->text, r, size * scale, rgba(text->color), true);
    }
}

void UiRenderer::drawMap(const MapView& map, const ScreenRect& r, float scale) {
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    auto onScreen = [&](Vec2 world) {
        Vec2 p = map.toWidget(world, r.w, r.h);
        return ImVec2(r.x + p.x, r.y + r.h - p.y);
    };
    mapPoints_.clear();
    for (const Vec2& p : map.outline)
        mapPoints_.push_back(onScreen(p));
    if (mapPoints_.size() >= 2)
        dl->AddPolyline(mapPoints_.data(), static_cast<int>(mapPoints_.size()), rgba(map.lineColor),
                        ImDrawFlags_Closed, std::max(1.0f, map.lineWidth * scale));
    const float radius = std::max(2.0f, map.dotRadius * scale);
    // Back to front: the first dot (the player's) ends on top, ringed so that it stands out.
    for (size_t i = map.dots.size(); i-- > 0;) {
        const Color c = i < map.dotColors.size() ? map.dotColors[i] : Color::white();
        const ImVec2 at = onScreen(map.dots[i]);
        const float size = i == 0 ? radius * 1.4f : radius;
        dl->AddCircleFilled(at, size + (i == 0 ? 2.5f : 1.5f) * scale,
                            i == 0 ? IM_COL32(255, 255, 255, 255) : IM_COL32(10, 10, 10, 230));
        dl->AddCircleFilled(at, size, rgba(c));
    }
}

void UiRenderer::draw(int width, int height) {
    drawn_.clear();
    missingGlyphs_ = 0;
    textsDrawn_ = 0;
    ScreenRect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    World& w = World::instance();
    for (Scene* s : {&w.activeScene(), &w.persistentScene()})
        for (GameObject* root : s->roots())
            layout(*root, screen, height, 1.0f);
    for (const Drawn& d : drawn_)
        drawWidget(d);
}

static bool hasPressHandler(const GameObject& o) {
    for (auto& c : o.components())
        if (c->typeInfo() && c->typeInfo()->method("Press")) return true;
    return false;
}

GameObject* UiRenderer::hit(Vec2 p) const {
    for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it) {
        GameObject* o = it->object;
        if (!o->activeInHierarchy() || !it->rect.contains(p)) continue;
        auto* img = o->getComponent<Image>();
        auto* txt = o->getComponent<Text>();
        bool target = (img && img->raycastTarget && img->isActiveAndEnabled()) ||
                      (txt && txt->raycastTarget) || o->getComponent<Button>() || o->getComponent<Toggle>() ||
                      o->getComponent<Slider>() || o->getComponent<InputField>() ||
                      o->getComponent<ColorPicker>() || (o->components().size() > 0 && hasPressHandler(*o));
        if (!target) continue;
        // A button inside an interactable button gives way to it: inner buttons only take the taps on a
        // button that is switched off.
        if (Button* outer = outerButton(*o); outer && outer->interactable && outer->isActiveAndEnabled())
            return &outer->gameObject();
        return o;
    }
    return nullptr;
}

template <class T> static T* handlerUp(GameObject* o) {
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
}

// Held controls (pedals, nitro) take "Press" and "Release": any component of the object that offers them.
static void callOnObject(GameObject* o, const char* method) {
    if (!o) return;
    for (auto& c : o->components()) {
        const TypeInfo* t = c->typeInfo();
        const MethodInfo* m = t ? t->method(method) : nullptr;
        if (m && m->arity == 0 && c->isActiveAndEnabled()) m->invoke(t->fromComponent(c.get()), {});
    }
}

bool UiRenderer::pointerDown(Vec2 p) {
    GameObject* o = hit(p);
    if (focused_ && (!o || o != &focused_->gameObject())) keyEnter();
    if (!o) return false;
    pressed_.reset(o);
    callOnObject(o, "Press");
    if (auto* s = handlerUp<Slider>(o); s && s->interactable) {
        dragging_.reset(&s->gameObject());
        pointerMove(p, true);
    }
    if (auto* c = o->getComponent<ColorPicker>(); c && c->interactable) {
        dragging_.reset(o);
        pointerMove(p, true);
    }
    if (auto* f = handlerUp<InputField>(o); f && f->interactable) {
        focused_.reset(f);
        editText_ = f->text();
    }
    return true;
}

bool UiRenderer::pointerMove(Vec2 p, bool held) {
    if (!held || !dragging_) return static_cast<bool>(dragging_);
    auto* s = dragging_->getComponent<Slider>();
    auto* picker = dragging_->getComponent<ColorPicker>();
    for (const Drawn& d : drawn_) {
        if (d.object != dragging_.get() || d.rect.w <= 0 || d.rect.h <= 0) continue;
        float u = std::clamp((p.x - d.rect.x) / d.rect.w, 0.0f, 1.0f);
        if (s) s->setValue(s->minValue + (s->maxValue - s->minValue) * u);
        if (picker) picker->Pick(u, std::clamp((d.rect.y + d.rect.h - p.y) / d.rect.h, 0.0f, 1.0f));
    }
    return true;
}

bool UiRenderer::pointerUp(Vec2 p) {
    bool took = pressed_ || dragging_;
    callOnObject(pressed_.get(), "Release");
    GameObject* o = hit(p);
    if (pressed_ && o == pressed_.get()) {
        if (auto* b = handlerUp<Button>(o))
            b->click();
        else if (auto* t = handlerUp<Toggle>(o); t && t->interactable)
            t->setIsOn(!t->isOn());
    }
    pressed_.reset();
    dragging_.reset();
    return took;
}

bool UiRenderer::textInput(const std::string& utf8) {
    if (!focused_) return false;
    editText_ += utf8;
    if (focused_->characterLimit > 0)
        editText_ = truncateCharacters(editText_, static_cast<size_t>(focused_->characterLimit));
    return true;
}

bool UiRenderer::keyBackspace() {
    if (!focused_) return false;
    while (!editText_.empty()) {
        unsigned char c = static_cast<unsigned char>(editText_.back());
        editText_.pop_back();
        if ((c & 0xC0) != 0x80) break; // removed a whole character
    }
    return true;
}

bool UiRenderer::keyEnter() {
    if (!focused_) return false;
    InputField* f = focused_.get();
    focused_.reset();
    f->setText(editText_);
    return true;
}

} // namespace engine
