/*
 * Walks the object trees of the active scene and then of the persistent one, parents before
 * children, and appends a pixel rectangle for the active objects that have a rect. All results go
 * into one shared list that compute() clears and refills, so rectOf() answers from the latest
 * pass. A root's scale factor comes from its own CanvasScaler or from the default reference size,
 * and is multiplied by the objects' scales on the way down.
 */
#include "platform/ui/UiLayout.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Screen.h"
#include "platform/ui/CanvasScaler.h"

namespace engine {
namespace {

constexpr Vec2 kDefaultReference{1280, 720};

std::vector<LaidOutWidget>& laidOut() {
    static std::vector<LaidOutWidget> list;
    return list;
}

// Offsets and sizes in the scene data are reference pixels: `scale` turns them into screen pixels.
void layoutObject(GameObject& o, const ScreenRect& parent, float scale, bool fillParent) {
    // An inactive object ends the walk here, so its children are left out too.
    if (!o.activeInHierarchy()) return;
    ScreenRect r = parent;
    const Vec3& sc = o.transform().localScale();
    if (o.hasRect) {
        // A scale near zero on either axis drops the object together with its whole subtree.
        if (std::fabs(sc.x) < 1e-3f || std::fabs(sc.y) < 1e-3f) return;
        Vec2 pivot{parent.x + parent.w * 0.5f, parent.y + parent.h * 0.5f};
        if (!fillParent) {
            const UiRect& u = o.rect;
            const float ax0 = parent.x + u.anchorMin.x * parent.w, ax1 = parent.x + u.anchorMax.x * parent.w;
            const float ay0 = parent.y + u.anchorMin.y * parent.h, ay1 = parent.y + u.anchorMax.y * parent.h;
            // Pop-ups grow from their pivot: the object's scale sizes the rectangle (and what it holds).
            const float w = ((ax1 - ax0) + u.size.x * scale) * sc.x;
            const float h = ((ay1 - ay0) + u.size.y * scale) * sc.y;
            // With a parent 1280 wide at x 0, both x anchors and the pivot at 0.5, size 200,
            // position 10, scale 1.5 and object scale 1, the pivot lands at 655, the width is 300
            // and the left edge is at 505.
            pivot = {ax0 + (ax1 - ax0) * u.pivot.x + u.position.x * scale,
                     ay0 + (ay1 - ay0) * u.pivot.y + u.position.y * scale};
            r = {pivot.x - w * u.pivot.x, pivot.y - h * u.pivot.y, w, h};
        }
        // Widgets turn only in the screen's plane: the world rotation about z, counter-clockwise.
        float angle = o.transform().rotation().eulerAngles().z;
        // Angles end up signed around zero: 350 degrees is stored as -10.
        if (angle > 180.0f) angle -= 360.0f;
        laidOut().push_back({&o, r, scale * sc.x, angle, pivot});
    }
    // Only the x scale is handed down; an object without a rect passes on its parent's rectangle
    // and scale unchanged.
    const float childScale = o.hasRect ? scale * sc.x : scale;
    for (auto* ch : o.transform().children())
        layoutObject(ch->gameObject(), r, childScale, false);
}

} // namespace

const std::vector<LaidOutWidget>& UiLayout::compute(int width, int height) {
    auto& list = laidOut();
    list.clear();
    const ScreenRect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    World& w = World::instance();
    for (Scene* s : {&w.activeScene(), &w.persistentScene()})
        for (GameObject* root : s->roots()) {
            const CanvasScaler* own = root->getComponent<CanvasScaler>();
            const float scale =
                own ? own->scaleFactor(screen.w, screen.h)
                    : canvasScaleFactor(kDefaultReference, ScreenMatchMode::Expand, 0, screen.w, screen.h);
            layoutObject(*root, screen, scale, own != nullptr);
        }
    return list;
}

const std::vector<LaidOutWidget>& UiLayout::compute() {
    return compute(Screen::width(), Screen::height());
}

bool UiLayout::rectOf(const GameObject& o, ScreenRect& out) {
    for (const auto& d : laidOut())
        if (d.object == &o) {
            out = d.rect;
            return true;
        }
    return false;
}

} // namespace engine
