// Route following, obstacle rays and the police chase of a computer-driven kit car: they only set the
// driving demands that the driving step turns into motion.
#include <algorithm>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/AudioSource.h"
#include "pursuit/ISpeed.h"
#include "pursuit/NavigationRules.h"
#include "pursuit/WayRoad.h"

namespace pursuit {

using engine::Vec3;
namespace nav = navigation;

namespace {
// Copies the demands out so that the navigation rules can work on plain values. Its fields must
// match those in applyDemands, or a rule's change to one of them would be lost.
nav::Demands demandsOf(const ISpeed& s) {
    nav::Demands d;
    d.steer = s.info.steer;
    d.carPower = s.info.carPower;
    d.accel = s.info.accel;
    d.brake = s.info.brake;
    d.slow = s.info.slow;
    d.turbo = s.info.turbo;
    d.shifmotor = s.Setting.shifmotor;
    d.backward = s.Backward;
    d.sideRaysL = s.info.SideRaysL;
    d.sideRaysR = s.info.SideRaysR;
    return d;
}

// The side rays' turns about the up axis; a turn about another axis is the same sine and cosine on that
// axis, as Quat::angleAxis makes it, so these are worked out once.
struct SideTurns {
    engine::Quat right = engine::Quat::angleAxis(-nav::kSideRayAngle, Vec3::up());
    engine::Quat left = engine::Quat::angleAxis(nav::kSideRayAngle, Vec3::up());
};
const SideTurns& sideTurns() {
    static const SideTurns turns;
    return turns;
}

void applyDemands(ISpeed& s, const nav::Demands& d) {
    s.info.steer = d.steer;
    s.info.carPower = d.carPower;
    s.info.accel = d.accel;
    s.info.brake = d.brake;
    s.info.slow = d.slow;
    s.info.turbo = d.turbo;
    s.Setting.shifmotor = d.shifmotor;
    s.Backward = d.backward;
    s.info.SideRaysL = d.sideRaysL;
    s.info.SideRaysR = d.sideRaysR;
}
} // namespace

void ISpeed::FindClosestWay() {
    // A police car not chasing looks again every frame: the list of ways is found again only after an object
    // came, went or changed its tag or active state, and waypoints2 is written again only then or after a
    // script wrote a field (nothing else writes it).
    const bool refound = engine::World::instance().findAllWithTag("Way", ways_, waysFound_);
    if (refound || waysListed_ != engine::reflectedWrites()) {
        waypoints.waypoints2.assign(ways_.begin(), ways_.end());
        waysListed_ = engine::reflectedWrites();
    }
    const Vec3 me = transform().position();
    float best = std::numeric_limits<float>::infinity();
    engine::GameObject* closest = nullptr;
    for (engine::GameObject* way : ways_) {
        const float sq = (way->transform().position() - me).sqrLength();
        if (sq < best) {
            closest = way;
            best = sq;
        }
    }
    waypoints.distance = best;
    if (closest) {
        waypoints.closest.reset(closest);
        waypoints.currentWaypoint = closest->transform().siblingIndex();
    }
}

// Decides each frame whether a police car chases the player or returns to the route. Without a
// chase the nearest point is looked up every frame, which also sets currentWaypoint anew.
// Navigation later reads Chase and Target to choose its goal.
void ISpeed::police() {
    if (type != Type::Police) return;
    engine::GameObject* target = engine::World::instance().findWithTag("Player");
    Police.Target.reset(target);
    if (target) Police.distance = engine::distance(target->transform().position(), transform().position());
    if (nav::chases(target != nullptr, Police.RangeChase, Police.distance)) {
        // This is a world position; Navigation replaces it with one relative to the car before
        // steering by it.
        waypoints.WaypointPosition = target->transform().position();
        Police.Chase = true;
    } else {
        FindClosestWay();
        Police.Chase = false;
    }
    if (Police.PoliceLights && Police.PoliceLights->activeSelf() != Police.Chase)
        Police.PoliceLights->setActive(Police.Chase);
}

void ISpeed::obstacleRays() {
    if (controlMode != ControlMode::AI || !Setting.Engine || !Setting.rayMod) return;
    if (!Setting.RayCenter) Setting.RayCenter.reset(&gameObject());
    const engine::Transform& center = Setting.RayCenter->transform();
    const Vec3 o = center.position();
    const Vec3 f = center.forward();
    const float length = nav::rayLength(info.speed);
    const Vec3 n = transform().up().normalized();
    // Ahead, then to the right and to the left at half the length.
    const engine::Quat& r = sideTurns().right;
    const engine::Quat& l = sideTurns().left;
    const Vec3 directions[3] = {f, engine::Quat{n.x * r.y, n.y * r.y, n.z * r.y, r.w} * f,
                                engine::Quat{n.x * l.y, n.y * l.y, n.z * l.y, l.w} * f};
    const float lengths[3] = {length, length / 2, length / 2};
    bool hits[3];
    engine::Physics::raycastFanIgnoring(carBody.get(), o, directions, lengths, Setting.HitLayer, hits);

    nav::Demands d = demandsOf(*this);
    const bool ahead = hits[0];
    nav::frontRay(ahead, d, waypoints.stuck, Setting.carPowerF, Setting.carPowerR);
    info.FrontRay = ahead;
    if (engine::AudioSource* horn = Sounds.Horn.get()) {
        // The horn sits on its own object; switching the car's own object off would stop the car.
        engine::GameObject& hornObject = horn->gameObject();
        if (&hornObject != &gameObject() && hornObject.activeSelf() != ahead) hornObject.setActive(ahead);
    }
    const bool hitR = hits[1];
    const bool hitL = hits[2];
    nav::sideRays(hitR, hitL, d);
    applyDemands(*this, d);
}

// Chooses the goal, turns it into demands for an AI car, and moves on to the next waypoint once
// close enough. A chase changes only the goal; the steps after it are shared.
void ISpeed::Navigation() {
    WayRoad* road = waypoints.Waypoints.get();
    if (!road) return;
    road->fill();
    const int count = road->count();
    if (count == 0) {
        if (!warnedEmptyRoute_)
            engine::Log::warning("ISpeed on '" + gameObject().name() + "': its route has no waypoints");
        // The flag limits the warning to one per car, as this runs every physics step.
        warnedEmptyRoute_ = true;
        return;
    }
    // The index may have run past the end when the last point was reached, so it is wrapped before
    // it is used to look up a point.
    nav::wrapWaypoint(waypoints.currentWaypoint, waypoints.Lap, count);
    const engine::Transform& me = transform();
    engine::GameObject* target = Police.Target.get();
    if (Police.Chase && target) {
        // Goals are kept in the car's own space, so their length is the distance from the car and
        // their direction is relative to its heading.
        waypoints.WaypointPosition = me.inverseTransformPoint(target->transform().position());
    } else {
        if (engine::GameObject* p = road->point(waypoints.currentWaypoint))
            waypoints.WaypointPosition = me.inverseTransformPoint(p->transform().position());
        if (waypoints.currentWaypoint < count - 1)
            if (engine::GameObject* n = road->point(waypoints.currentWaypoint + 1))
                waypoints.nextWaypointPosition = me.inverseTransformPoint(n->transform().position());
    }

    if (controlMode == ControlMode::AI) {
        nav::Demands d = demandsOf(*this);
        nav::routeDemands(d, waypoints.WaypointPosition, waypoints.nextWaypointPosition, info.speed,
                          Setting.maxSteerAngle);
        applyDemands(*this, d);
        waypoints.Dis = waypoints.WaypointPosition.length();
    }

    // The reach radius gets a fresh random value each step, so the distance at which a point
    // counts as reached can vary.
    const float r = nav::reachRadius(waypoints.NextWay, engine::Random::value());
    if (r > waypoints.WaypointPosition.length()) ++waypoints.currentWaypoint;
    if (waypoints.closest) {
        int i = nav::closestIndex(waypoints.currentWaypoint, static_cast<int>(waypoints.waypoints2.size()),
                                  count);
        if (i >= 0)
            if (engine::GameObject* p = road->point(i)) waypoints.closest.reset(p);
    }
}

} // namespace pursuit
