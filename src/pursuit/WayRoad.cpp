/*
 * Collects the child objects of a route once and hands them out by index.
 */
#include "pursuit/WayRoad.h"

#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "platform/vehicle/TracePng.h"

namespace pursuit {

void WayRoad::fill() {
    // Later calls return at once, so children added after the first fill are not picked up;
    // entries set beforehand are replaced by that fill.
    if (filled_) return;
    filled_ = true;
    waypoints.clear();
    for (engine::Transform* child : transform().children())
        waypoints.emplace_back(&child->gameObject());
}

engine::GameObject* WayRoad::point(int i) const {
    if (i < 0 || i >= count()) return nullptr;
    return waypoints[static_cast<size_t>(i)].get();
}

namespace {
const engine::ComponentRegistrar<WayRoad> reg("WayRoad",
                                              [](auto& t) { t.field("waypoints", &WayRoad::waypoints); });
} // namespace

} // namespace pursuit
