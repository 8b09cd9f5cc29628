/*
 * Turns points between world, viewport and screen space, and keeps a shared list of enabled
 * cameras from which the main camera and the full set are picked. Both projections use one
 * half-height, fixed when orthographic and growing with depth otherwise, and multiply it by the
 * aspect to get the half-width. The layer mask is held as names and worked out at each call, so
 * the name list is its only state.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/LiveList.h"
#include "platform/core/Register.h"
#include "platform/render/EnabledProperty.h"
#include "platform/render/Screen.h"

namespace engine {

void Camera::onEnable() {
    LiveList<Camera>::add(this);
}

// Removal is repeated on disable, destroy and here, so that whichever comes last leaves no
// dangling pointer in the list.
Camera::~Camera() {
    LiveList<Camera>::remove(this);
}
void Camera::onDisable() {
    LiveList<Camera>::remove(this);
}
void Camera::onDestroy() {
    LiveList<Camera>::remove(this);
}

Camera* Camera::main() {
    for (Camera* c : LiveList<Camera>::items())
        if (c->isActiveAndEnabled() && !c->destroyPending() && c->gameObject().compareTag("MainCamera"))
            return c;
    return nullptr;
}

void Camera::allCameras(std::vector<Camera*>& out) {
    out.clear();
    for (Camera* c : LiveList<Camera>::items())
        if (c->isActiveAndEnabled()) out.push_back(c);
}

unsigned Camera::cullingMask() const {
    if (cullingLayers.empty()) return Layers::kAll;
    unsigned m = 0;
    // A name with no layer index adds no bit, so a list of unknown names alone gives mask 0, not
    // every layer.
    for (const auto& n : cullingLayers)
        if (int i = Layers::index(n); i >= 0) m |= 1u << i;
    return m;
}

void Camera::setCullingMask(unsigned mask) {
    cullingLayers.clear();
    if (mask == Layers::kAll) return;
    for (int i = 0; i < 32; ++i)
        if (mask >> i & 1u) {
            std::string n = Layers::name(i);
            // An unnamed layer keeps its number, so the mask survives a round trip.
            cullingLayers.push_back(n.empty() ? std::to_string(i) : n);
        }
    // An empty list would read back as every layer, so mask 0 needs one entry.
    if (cullingLayers.empty()) cullingLayers.push_back(""); // draws nothing
}

// On a 1920x1080 screen a half-width viewport gives 960 / 1080, about 0.89.
float Camera::aspect() const {
    float w = static_cast<float>(Screen::width()) * viewport.z;
    float h = static_cast<float>(Screen::height()) * viewport.w;
    return h > 0 ? w / h : 1.0f;
}

// With a 60 degree view and depth 10 the half-height is about 5.77, so a local y of 5.77 lands at
// 1, the top edge. Behind a perspective camera z is negative and x and y come out mirrored, so
// check z before using them.
Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    const Transform& t = transform();
    Vec3 local = t.rotation().inverse() * (world - t.position());
    float z = local.z;
    float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * kDeg2Rad) * z;
    float halfW = halfH * aspect();
    // A point level with a perspective camera has no projection; the centre stands in for a
    // division by zero.
    if (std::fabs(halfH) < 1e-12f) return {0.5f, 0.5f, z};
    return {0.5f + 0.5f * local.x / halfW, 0.5f + 0.5f * local.y / halfH, z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    Vec3 v = worldToViewportPoint(world);
    float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    return {(viewport.x + v.x * viewport.z) * sw, (viewport.y + v.y * viewport.w) * sh, v.z};
}

// Undoes worldToScreenPoint step by step. At z 0 a perspective camera gives its own position for
// every pixel.
Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    float vx = viewport.z > 0 && sw > 0 ? (screen.x / sw - viewport.x) / viewport.z : 0.5f;
    float vy = viewport.w > 0 && sh > 0 ? (screen.y / sh - viewport.y) / viewport.w : 0.5f;
    float z = screen.z;
    float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * kDeg2Rad) * z;
    float halfW = halfH * aspect();
    Vec3 local{(vx * 2 - 1) * halfW, (vy * 2 - 1) * halfH, z};
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

namespace {
const ComponentRegistrar<Camera> reg("Camera", [](auto& t) {
    describeEnabled(t);
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
    t.field("depth", &Camera::depth);
    t.field("orthographic", &Camera::orthographic);
    t.field("orthographicSize", &Camera::orthographicSize);
    t.field("clearFlags", &Camera::clearFlags);
    t.field("backgroundColor", &Camera::backgroundColor);
    t.field("cullingLayers", &Camera::cullingLayers);
    t.field("viewport", &Camera::viewport);
    // The mask is read as 64 bits so that bit 31 does not make it negative. Writing keeps the low
    // 32 bits, so -1 sets them all.
    t.property(
        "cullingMask", [](Camera& c) { return static_cast<int64_t>(c.cullingMask()); },
        [](Camera& c, const Value& v) {
            double d;
            int64_t mask = 0;
            if (!detail::valueToNumber(v, d) || !numberFits(d, mask)) return false;
            c.setCullingMask(static_cast<unsigned>(mask));
            return true;
        });
});
} // namespace

} // namespace engine
