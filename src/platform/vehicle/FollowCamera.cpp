#include "platform/vehicle/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {
// The camera keeps this far from what it would otherwise be inside of (its near plane), m.
constexpr float kClearance = 0.3f;
// ...and comes no closer to the car than this when something stands between, m.
constexpr float kNearest = 1.0f;
} // namespace

void FollowCamera::SetTarget(GameObject* car) {
    target.reset(car);
}

void FollowCamera::onEnable() {
    initialised_ = false;
}

void FollowCamera::snap() {
    place(0, true);
}

void FollowCamera::lateUpdate() {
    GameObject* t = target.get();
    if (!t) return;
    bool jump = !initialised_ || t != lastTarget_;
    place(Time::deltaTime(), jump);
}

void FollowCamera::place(float dt, bool immediate) {
    GameObject* t = target.get();
    if (!t) return;
    const Transform& tt = t->transform();
    const Vec3 p = tt.position();
    const Vec3 f = tt.forward();
    const float wantYaw = std::atan2(f.x, f.z) * kRad2Deg;
    const float wantY = p.y + height;
    if (immediate) {
        yaw_ = wantYaw;
        y_ = wantY;
    } else {
        yaw_ = lerpAngle(yaw_, wantYaw, 1.0f - std::exp(-rotationDamping * dt));
        y_ = lerp(y_, wantY, 1.0f - std::exp(-heightDamping * dt));
    }
    initialised_ = true;
    lastTarget_ = t;
    Vec3 back = Quat::euler(0, yaw_, 0) * Vec3::forward();
    Vec3 cam = p - back * distance;
    cam.y = y_;
    const Vec3 look = p + Vec3::up() * heightOffset;
    transform().setPosition(keepInSight(look, cam));
    transform().lookAt(look);
}

// A barrier, a building or the ground between the car and the wanted place pulls the camera in front of
// it, and it never sinks into the ground. Other cars do not count: one passing by would make it jump.
Vec3 FollowCamera::keepInSight(const Vec3& look, Vec3 cam) {
    GameObject* t = target.get();
    const Rigidbody* body = t ? t->getComponent<Rigidbody>() : nullptr;
    const unsigned mask = Physics::kDefaultRaycastLayers & ~Layers::mask({"Car"});
    Vec3 toCam = cam - look;
    const float d = toCam.length();
    RaycastHit hit;
    if (d > 1e-3f && Physics::raycastIgnoring(body, look, toCam, d + kClearance, mask, hit, aroundSightLine_))
        cam = look + toCam * (std::max(hit.distance - kClearance, std::min(kNearest, d)) / d);
    if (Physics::raycastIgnoring(body, cam + Vec3::up() * 2.0f, Vec3::down(), 2.0f + kClearance, mask, hit,
                                 belowCamera_))
        cam.y = std::max(cam.y, hit.point.y + kClearance);
    return cam;
}

namespace {
const ComponentRegistrar<FollowCamera> reg("FollowCamera", [](auto& t) {
    t.field("target", &FollowCamera::target);
    t.field("distance", &FollowCamera::distance);
    t.field("height", &FollowCamera::height);
    t.field("heightOffset", &FollowCamera::heightOffset);
    t.field("rotationDamping", &FollowCamera::rotationDamping);
    t.field("heightDamping", &FollowCamera::heightDamping);
    t.method("SetTarget", &FollowCamera::SetTarget);
    t.method("snap", &FollowCamera::snap);
});
} // namespace

} // namespace engine
