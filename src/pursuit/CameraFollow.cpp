/*
 * Finds its target by tag on each late update, eases the camera's own yaw and height towards it,
 * and lets display::followPosition turn both into a place. The eased values are read back from the
 * camera's transform, so that transform carries the motion from frame to frame.
 */
#include "pursuit/CameraFollow.h"

#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "pursuit/DisplayRules.h"

namespace pursuit {

void CameraFollow::lateUpdate() {
    auto& world = engine::World::instance();
    engine::GameObject* t = world.findWithTag("Player");
    if (!t) t = world.findWithTag("Enemy");
    // Replaces a target set from elsewhere; with neither tag found, the camera stays where it is.
    target.reset(t);
    if (!t) return;
    engine::Transform& me = transform();
    const engine::Transform& tt = t->transform();
    const float dt = engine::Time::deltaTime();
    const engine::Vec3 tp = tt.position();
    float yaw = engine::lerpAngle(me.eulerAngles().y, tt.eulerAngles().y, rotationDamping * dt);
    float h = engine::lerp(me.position().y, tp.y + height, heightDamping * dt);
    me.setPosition(display::followPosition(tp, yaw, distance, h));
    // Must follow setPosition, since the viewing direction depends on the new place.
    me.lookAt(tp);
}

namespace {
const engine::ComponentRegistrar<CameraFollow> reg("CameraFollow", [](auto& t) {
    t.field("target", &CameraFollow::target);
    t.field("distance", &CameraFollow::distance);
    t.field("height", &CameraFollow::height);
    t.field("heightDamping", &CameraFollow::heightDamping);
    t.field("rotationDamping", &CameraFollow::rotationDamping);
});
} // namespace

} // namespace pursuit
