#include "platform/vehicle/FollowCamera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"

namespace engine {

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
    transform().setPosition(cam);
    transform().lookAt(p + Vec3::up() * heightOffset);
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
