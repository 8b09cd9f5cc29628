/*
 * Turns a car's place on a WaypointRoute into throttle, brake and steering, one physics step at a
 * time. drive() depends on locate(), which finds the route and the car's first position on it;
 * after that progress_ and segment_ carry the position from step to step, and the aim point,
 * planned speed and lap count follow from progress_. On top sits a small state machine: Drive
 * gives way to Reverse when the car stays stuck, and repeated failures end in resetOntoRoute().
 * Clearing located_ makes the next step locate the car afresh.
 */
#include "platform/vehicle/AiDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Wheel.h"
#include "platform/vehicle/VehicleRecovery.h"
#include "platform/vehicle/WaypointRoute.h"

namespace engine {

namespace {
constexpr float kSteerRate = 4.0f;            // steer input per second
constexpr float kStuckSpeed = 1.0f;           // m/s
constexpr float kStuckDelay = 2.0f;           // s slow (or facing the wrong way) before backing out
constexpr float kReverseDuration = 1.6f;      // s
constexpr int kTriesBeforeReset = 2;          // back-outs without progress before the car is put back
constexpr float kProgressForRecovery = 15.0f; // m along the route that clear the tries
constexpr float kBrakeBand = 1.5f;            // m/s over the target before braking (hysteresis)
} // namespace

void AiDriver::onEnable() {
    located_ = false;
    mode_ = Mode::Drive;
    stuckTime_ = 0;
    reverseTries_ = 0;
}

// Laps and resets are kept. locate() will set lastProgress_ to the new place, so the jump itself
// is not counted as a lap.
void AiDriver::relocate() {
    onEnable();
    steer_ = 0;
}

AiDriver* AiDriver::engage(GameObject& car, bool on) {
    AiDriver* ai = car.getComponent<AiDriver>();
    if (!ai && !on) return nullptr;
    if (!ai) ai = car.addComponent<AiDriver>();
    ai->setEnabled(on);
    return ai;
}

bool AiDriver::locate(VehicleController& car) {
    if (!route) route.reset(World::instance().findComponent<WaypointRoute>());
    WaypointRoute* r = route.get();
    if (!r) return false;
    if (r->length() <= 0) r->rebuild();
    if (r->pointCount() < 2) return false;
    if (!located_) {
        progress_ = r->projectGlobal(car.transform().position(), segment_);
        // All three start equal, so the first lap check and the first gain are measured from here
        // and not from a stale position.
        lastProgress_ = progressAtCheck_ = progress_;
        located_ = true;
    }
    return true;
}

// Needs a successful locate() first, as it dereferences the route. With grip 6.8 and decel 6.5, a
// bend of curvature 0.05 lying 30 m ahead gives 136 + 390 = 526, so about 22.9 m/s now; at the
// bend itself 11.7 m/s.
float AiDriver::plannedSpeed(const VehicleController& car, float speed) const {
    const WaypointRoute& r = *route.get();
    const float top = car.topSpeed / 3.6f * std::clamp(speedFactor, 0.05f, 1.0f);
    const float decel = std::max(brakeDecel, 0.5f);
    const float grip = std::max(cornerGrip + steerHelperGrip * car.steerHelper, 0.5f);
    const float horizon = speed * speed / (2.0f * decel) + 15.0f;
    // The fastest speed now from which every bend within braking distance can still be taken: a bend of
    // curvature k at distance d allows v² = grip / k + 2·decel·d.
    float target2 = top * top;
    for (float d = 0; d <= horizon; d += 3.0f) {
        const float k = r.curvatureAhead(progress_ + d);
        // Flatter than a 10 km radius counts as straight, which also keeps a zero curvature out of
        // the division.
        if (k >= 1e-4f) target2 = std::min(target2, grip / k + 2.0f * decel * d);
    }
    return std::sqrt(target2);
}

void AiDriver::resetOntoRoute(VehicleController& car) {
    if (auto* recovery = car.gameObject().getComponent<VehicleRecovery>();
        recovery && recovery->isActiveAndEnabled()) {
        recovery->Recover();
        ++resets_;
        reverseTries_ = 0;
        stuckTime_ = 0;
        mode_ = Mode::Drive;
        return;
    }
    WaypointRoute& r = *route.get();
    Rigidbody* rb = car.body();
    if (!rb) return;
    Vec3 p = r.positionAt(progress_);
    Vec3 dir = r.directionAt(progress_);
    Vec3 right = cross(Vec3::up(), dir).normalized();
    p += right * laneOffset;
    RaycastHit hit;
    // The ray starts 5 m above the route point and reaches 15 m below it, leaving out the car's
    // own body. With no hit the route's own height stays.
    if (Physics::raycastIgnoring(rb, p + Vec3::up() * 5.0f, Vec3::down(), 20.0f,
                                 Physics::kDefaultRaycastLayers, hit))
        p.y = hit.point.y + 0.3f;
    rb->setPosition(p);
    // The direction is flattened first, so the car is set down level even where the route climbs.
    rb->setRotation(Quat::lookRotation(projectOnPlane(dir, Vec3::up()).normalized()));
    rb->setVelocity(Vec3{});
    rb->setAngularVelocity(Vec3{});
    ++resets_;
    reverseTries_ = 0;
    stuckTime_ = 0;
    mode_ = Mode::Drive;
    progressAtCheck_ = progress_;
}

DriverInput AiDriver::drive(VehicleController& car, float dt) {
    DriverInput out;
    if (!locate(car)) {
        out.brake = 1;
        return out;
    }
    WaypointRoute& r = *route.get();
    const Transform& t = car.transform();
    const Vec3 pos = t.position();
    progress_ = r.project(pos, segment_);
    const float half = r.length() * 0.5f;
    // A jump of more than half the route means the start was crossed: on 1000 m, going from 995 to
    // 3 gives -992 and adds a lap. Rolling back over the start takes it off again.
    float delta = progress_ - lastProgress_;
    if (delta < -half)
        ++laps_;
    else if (delta > half)
        --laps_;
    lastProgress_ = progress_;

    const float speed = car.forwardSpeed();
    const float absSpeed = std::fabs(speed);

    // Pure pursuit towards a point ahead on the (offset) line.
    const float ahead = lookAhead + lookAheadPerSpeed * absSpeed;
    Vec3 aim = r.positionAt(progress_ + ahead);
    Vec3 aimDir = r.directionAt(progress_ + ahead);
    aim += cross(Vec3::up(), aimDir).normalized() * laneOffset;
    Vec3 local = t.inverseTransformDirection(aim - pos);
    const float alpha = std::atan2(local.x, std::max(local.z, -1e3f));
    const float dist = std::max(std::sqrt(local.x * local.x + local.z * local.z), 1.0f);
    // With a wheelbase of 2.6 m and an aim 10 m away at 30 degrees, this gives atan(0.26), about
    // 14.6 degrees; against a limit of 25 that is a steer input of 0.58.
    float wheelAngle = std::atan(2.0f * car.wheelBase() * std::sin(alpha) / dist) * kRad2Deg;
    float limit =
        lerp(car.maxSteerAngle, car.highSpeedSteerAngle, absSpeed / std::max(car.topSpeed / 3.6f, 1.0f));
    float wanted = std::clamp(wheelAngle / std::max(limit, 1.0f), -1.0f, 1.0f);
    // Facing away from the aim: full lock towards it.
    if (local.z < 0) wanted = local.x >= 0 ? 1.0f : -1.0f;

    // Speed.
    targetSpeed_ = plannedSpeed(car, absSpeed);
    float throttle = 0, brake = 0;
    float err = targetSpeed_ - speed;
    if (err > 0) {
        throttle = std::clamp(err / 3.0f, 0.15f, 1.0f);
        braking_ = false;
    } else if (err < -kBrakeBand || (braking_ && err < 0)) {
        // Once begun, braking lasts until the target is reached: 2 m/s over gives 0.5, and the
        // last 0.8 m/s are held at the 0.2 minimum.
        brake = std::clamp(-err / 4.0f, 0.2f, 1.0f);
        braking_ = true;
    }

    // Stuck: slow while trying to go, or pointing the wrong way along the route.
    const Vec3 routeDir = r.directionAt(progress_);
    const bool wrongWay = dot(t.forward(), routeDir) < -0.2f;
    if (mode_ == Mode::Drive) {
        // Between 1 and 3 m/s, facing the right way, the time is neither added to nor cleared, so
        // a brief crawl does not hide that the car is stuck.
        if ((absSpeed < kStuckSpeed && throttle > 0) || (wrongWay && absSpeed < 3.0f))
            stuckTime_ += dt;
        else if (absSpeed > 3.0f && !wrongWay)
            stuckTime_ = 0;
        if (stuckTime_ > kStuckDelay) {
            float gained = r.wrapDistance(progress_ - progressAtCheck_);
            // The upper bound keeps a slip backwards, which can wrap round to nearly a full lap,
            // from passing as progress.
            if (gained > kProgressForRecovery && gained < half) reverseTries_ = 0;
            progressAtCheck_ = progress_;
            // The first two times stuck lead to backing out, the third to the reset. That step
            // returns before any input is filled in.
            if (reverseTries_ >= kTriesBeforeReset) {
                resetOntoRoute(car);
                return out;
            }
            ++reverseTries_;
            mode_ = Mode::Reverse;
            reverseTime_ = kReverseDuration;
            stuckTime_ = 0;
        }
    }
    // Tested separately rather than as an else, so a switch to Reverse made just above already
    // acts in this step.
    if (mode_ == Mode::Reverse) {
        reverseTime_ -= dt;
        if (reverseTime_ <= 0) mode_ = Mode::Drive;
        out.throttle = -1;
        out.brake = 0;
        // Going backwards, opposite lock swings the nose towards the aim.
        wanted = -wanted;
        if (wrongWay) wanted = local.x >= 0 ? -1.0f : 1.0f;
    } else {
        out.throttle = throttle;
        out.brake = brake;
    }
    // Limits how fast the wheel turns: at a step of 0.02 s the input moves by at most 0.08, so
    // lock to lock takes half a second.
    steer_ = moveTowards(steer_, wanted, kSteerRate * dt);
    out.steer = steer_;
    return out;
}

namespace {
const ComponentRegistrar<AiDriver> reg("AiDriver", [](auto& t) {
    t.field("route", &AiDriver::route);
    t.field("cornerGrip", &AiDriver::cornerGrip);
    t.field("steerHelperGrip", &AiDriver::steerHelperGrip);
    t.field("brakeDecel", &AiDriver::brakeDecel);
    t.field("lookAhead", &AiDriver::lookAhead);
    t.field("lookAheadPerSpeed", &AiDriver::lookAheadPerSpeed);
    t.field("laneOffset", &AiDriver::laneOffset);
    t.field("speedFactor", &AiDriver::speedFactor);
    // The read-outs are registered with a getter alone, unlike the tunable fields above;
    // targetSpeed comes out in km/h though it is kept in m/s.
    t.property("progress", [](AiDriver& a) { return a.progress(); });
    t.property("laps", [](AiDriver& a) { return a.laps(); });
    t.property("targetSpeed", [](AiDriver& a) { return a.targetSpeed(); });
    t.property("stuckTime", [](AiDriver& a) { return a.stuckTime(); });
    t.property("resets", [](AiDriver& a) { return a.resets(); });
});
} // namespace

} // namespace engine
