/*
 * Places its object above the target each frame and turns it with the target's heading; without a
 * target it stays put.
 */
#include "pursuit/minimap.h"

#include "platform/core/Register.h"

namespace pursuit {

void minimap::update() {
    if (!target) return;
    const engine::Transform& t = target->transform();
    const engine::Vec3 p = t.position();
    // Only the yaw is taken over, so a target that pitches or rolls does not tilt the map.
    transform().setPositionAndRotation({p.x, defaultPosY, p.z},
                                       engine::Quat::euler(90, t.eulerAngles().y, 0));
}

namespace {
const engine::ComponentRegistrar<minimap> reg("minimap", [](auto& t) {
    t.field("target", &minimap::target);
    t.field("defaultPosY", &minimap::defaultPosY);
});
} // namespace

} // namespace pursuit
