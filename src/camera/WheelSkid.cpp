#include "camera/WheelSkid.h"

#include <algorithm>
#include <cmath>

#include "camera/SkidmarksJadid.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

float skidAmount(float lateralSpeed, float forwardSpeed, float wheelSurfaceSpeed) {
    const float f = std::fabs(forwardSpeed);
    const float spin = std::max(0.0f, (10.0f - f) * std::fabs(forwardSpeed - wheelSurfaceSpeed) *
                                          WheelSkid::WHEEL_SLIP_MULTIPLIER);
    return std::fabs(lateralSpeed) + spin;
}

void WheelSkid::awake() {
    wheel = gameObject().getComponent<Wheel>();
    lastFixedUpdateTime = static_cast<float>(Time::time());
    GameObject* player = World::instance().findWithTag("Player");
    rb = player ? player->getComponent<Rigidbody>() : nullptr;
}

void WheelSkid::fixedUpdate() {
    lastFixedUpdateTime = static_cast<float>(Time::time());
    GameObject* manager = World::instance().find("SkidMarkManger");
    skidmarksController = manager ? manager->getComponent<SkidmarksJadid>() : nullptr;
}

void WheelSkid::lateUpdate() {
    Wheel* w = wheel.get();
    Rigidbody* body = rb.get();
    SkidmarksJadid* marks = skidmarksController.get();
    if (!w || !body || !marks || !w->getGroundHit(wheelHitInfo) ||
        World::instance().activeSceneName() == "Menu") {
        lastSkid = -1;
        return;
    }
    const Vec3 v = body->velocity();
    const float lateral = transform().inverseTransformDirection(v).x;
    const float wheelSpeed = w->radius * (2.0f * kPi * w->rpm() / 60.0f);
    const float forward = dot(v, transform().forward());
    const float total = skidAmount(lateral, forward, wheelSpeed);
    if (total < SKID_FX_SPEED) {
        lastSkid = -1;
        return;
    }
    const float intensity = std::clamp(total / MAX_SKID_INTENSITY, 0.0f, 1.0f);
    // The contact is from the last physics step: carry it forward to this frame.
    const Vec3 point = wheelHitInfo.point + v * static_cast<float>(Time::time() - lastFixedUpdateTime);
    lastSkid = marks->AddSkidMark(point, wheelHitInfo.normal, intensity, lastSkid);
}

namespace {
const ComponentRegistrar<WheelSkid> reg("WheelSkid", [](auto& t) {
    t.field("rb", &WheelSkid::rb);
    t.field("skidmarksController", &WheelSkid::skidmarksController);
    t.field("wheel", &WheelSkid::wheel);
    t.field("lastSkid", &WheelSkid::lastSkid);
    t.field("lastFixedUpdateTime", &WheelSkid::lastFixedUpdateTime);
});
} // namespace
