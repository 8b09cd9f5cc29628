#include "platform/vehicle/VehicleRecovery.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Wheel.h"
#include "platform/ui/ScreenFade.h"
#include "platform/vehicle/AiDriver.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WaypointRoute.h"

namespace engine {

namespace {
// Up axis this far from the vertical (its height below this) is lying on the side or the roof.
constexpr float kUprightUp = 0.35f;
// A throttle this open means the driver is trying to go.
constexpr float kTryingThrottle = 0.1f;
// Safe places are sampled this often while the car stands on all its wheels and is upright, s.
constexpr float kSampleInterval = 2.0f;
// ...and while it moves at least this fast, m/s.
constexpr float kSampleSpeed = 3.0f;
// The car is set down with its lowest wheel this far above the ground, m.
constexpr float kDropClearance = 0.05f;
// Without a route the car is turned to the way that is open this far ahead, m.
constexpr float kOpenAhead = 25.0f;

// A put-back place inside the last checkpoint's volume moves on along the route in steps of this, m,
// at most kClearSteps times.
constexpr float kClearStep = 1.0f;
constexpr int kClearSteps = 30;

// Whether any of `points` lies inside a checkpoint's volume (its box, or the bounds of another shape).
bool insideVolume(const GameObject& checkpoint, std::span<const Vec3> points) {
    const auto* volume = checkpoint.getComponent<Collider>();
    if (!volume) return false;
    const auto* box = dynamic_cast<const BoxCollider*>(volume);
    for (const Vec3& p : points) {
        if (!box) {
            if (volume->bounds().contains(p)) return true;
            continue;
        }
        const Vec3 local = checkpoint.transform().inverseTransformPoint(p) - box->center;
        if (std::fabs(local.x) <= box->size.x * 0.5f && std::fabs(local.y) <= box->size.y * 0.5f &&
            std::fabs(local.z) <= box->size.z * 0.5f)
            return true;
    }
    return false;
}

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vec3 flat(const Vec3& v) {
    Vec3 f{v.x, 0, v.z};
    return f.sqrLength() > 1e-6f ? f.normalized() : Vec3::forward();
}
} // namespace

void VehicleRecovery::start() {
    const Transform& t = transform();
    safePlace_ = olderSafePlace_ = t.position();
    safeHeading_ = olderSafeHeading_ = flat(t.forward());
    anchorPosition_ = t.position();
    routeLooked_ = false;
}

void VehicleRecovery::onDisable() {
    if (phase_ != Phase::Idle) setFade(0);
    phase_ = Phase::Idle;
}

std::string VehicleRecovery::lastCheckpoint() const {
    GameObject* c = checkpoint_.get();
    return c ? c->name() : std::string();
}

bool VehicleRecovery::findRoute() {
    if (!route && !routeLooked_) {
        route.reset(World::instance().findComponent<WaypointRoute>());
        routeLooked_ = true;
        if (WaypointRoute* r = route.get()) {
            if (r->length() <= 0) r->rebuild();
            anchorProgress_ = r->projectGlobal(transform().position(), segment_);
        }
    }
    WaypointRoute* r = route.get();
    return r && r->pointCount() >= 2 && r->length() > 0;
}

void VehicleRecovery::onTriggerExit(Collider& volume) {
    GameObject& v = volume.gameObject();
    const auto& tags = checkpointTags;
    if (std::find(tags.begin(), tags.end(), v.tag()) == tags.end()) return;
    checkpoint_.reset(&v);
    if (findRoute()) {
        int segment = 0;
        checkpointProgress_ = route->projectGlobal(v.transform().position(), segment);
    }
}

void VehicleRecovery::Recover() {
    if (phase_ != Phase::Idle || !isActiveAndEnabled()) return;
    phase_ = Phase::FadeOut;
    phaseTime_ = 0;
    if (gameObject().compareTag("Player") && !fade_)
        fade_.reset(World::instance().findComponent<ScreenFade>());
}

void VehicleRecovery::setFade(float amount) {
    if (!gameObject().compareTag("Player")) return;
    if (ScreenFade* f = fade_.get()) f->setAmount(amount);
}

void VehicleRecovery::sampleSafePlace(float dt) {
    sampleTimer_ += dt;
    if (sampleTimer_ < kSampleInterval) return;
    auto* car = gameObject().getComponent<VehicleController>();
    if (!car || car->wheelCount() == 0 || car->groundedWheels() < car->wheelCount()) return;
    if (transform().up().y < 0.9f) return;
    Rigidbody* rb = gameObject().getComponent<Rigidbody>();
    const Vec3 v = rb ? rb->velocity() : Vec3{};
    if (v.sqrLength() < kSampleSpeed * kSampleSpeed) return; // standing (or pushing against a wall)
    sampleTimer_ = 0;
    olderSafePlace_ = safePlace_;
    olderSafeHeading_ = safeHeading_;
    safePlace_ = transform().position();
    safeHeading_ = flat(v);
}

namespace {
float across(const WaypointRoute& r, const Vec3& pos, float progress) {
    const Vec3 line = r.positionAt(progress);
    return Vec3{pos.x - line.x, 0, pos.z - line.z}.length();
}

// Route distance of `pos`, searched near the last one (`segment`); a car found far from that stretch (it
// was moved) is looked for over the whole loop. `off` is how far the car is from the route there.
float locate(const WaypointRoute& r, const Vec3& pos, int& segment, float& off) {
    constexpr float kNear = 20.0f; // m
    const float near = r.project(pos, segment);
    off = across(r, pos, near);
    if (off < kNear) return near;
    const float progress = r.projectGlobal(pos, segment);
    off = across(r, pos, progress);
    return progress;
}
} // namespace

float VehicleRecovery::distanceFromRoute() const {
    const WaypointRoute* r = route.get();
    if (!r || r->pointCount() < 2 || r->length() <= 0) return 0;
    const Vec3 pos = transform().position();
    int segment = segment_;
    float off = 0;
    locate(*r, pos, segment, off);
    return off;
}

bool VehicleRecovery::wantsRecovery(float dt) {
    const Transform& t = transform();
    const Vec3 pos = t.position();
    if (!finite(pos) || pos.y < minHeight) return true;

    flipTimer_ = t.up().y < kUprightUp ? flipTimer_ + dt : 0.0f;
    if (flipTimer_ >= flipTime) return true;

    bool gotOn;
    if (findRoute()) {
        WaypointRoute& r = *route.get();
        float off = 0;
        const float progress = locate(r, pos, segment_, off);
        float gained = r.wrapDistance(progress - anchorProgress_); // forwards, signed across the loop
        if (gained > r.length() * 0.5f) gained -= r.length();
        gotOn = gained > stuckDistance;
        // Progress counts from the furthest point back the car has been since: backing out of a
        // barrier (or being moved back) starts the measure again from there.
        if (gotOn || gained < 0) anchorProgress_ = progress;
        if (off > offCourseDistance) return true;
    } else {
        Vec3 moved{pos.x - anchorPosition_.x, 0, pos.z - anchorPosition_.z};
        gotOn = moved.length() > stuckDistance;
        if (gotOn) anchorPosition_ = pos;
    }
    auto* car = gameObject().getComponent<VehicleController>();
    const bool trying =
        car && car->engineRunning && car->canControl && std::fabs(car->input().throttle) > kTryingThrottle;
    if (gotOn)
        stuckTimer_ = 0;
    else if (trying)
        stuckTimer_ += dt;
    return stuckTimer_ >= stuckTime;
}

// The player's request is read once a frame, where the press is seen: the input button "Recover", held
// by the key bound to it (R unless the player chose another) and by the pad.
void VehicleRecovery::update() {
    if (phase_ == Phase::Idle && gameObject().compareTag("Player") && Input::buttonDown("Recover")) Recover();
}

void VehicleRecovery::fixedUpdate() {
    const float dt = Time::fixedDeltaTime();
    if (phase_ == Phase::Idle) {
        if (wantsRecovery(dt) && automatic) Recover();
        if (phase_ == Phase::Idle) {
            sampleSafePlace(dt);
            return;
        }
    }
    phaseTime_ += dt;
    const float span = std::max(fadeTime, 0.0f);
    if (phase_ == Phase::FadeOut) {
        setFade(span > 0 ? phaseTime_ / span : 1.0f);
        if (phaseTime_ < span) return;
        putBack();
        phase_ = Phase::FadeIn;
        phaseTime_ = 0;
    }
    setFade(span > 0 ? 1.0f - phaseTime_ / span : 0.0f);
    if (phaseTime_ >= span) {
        setFade(0);
        phase_ = Phase::Idle;
    }
}

// Half the car's length along its heading, m: from its box collider, else its wheels.
float VehicleRecovery::carHalfLength() const {
    if (auto* box = gameObject().getComponent<BoxCollider>())
        return std::fabs(box->center.z) + box->size.z * 0.5f;
    float half = 0;
    if (auto* car = gameObject().getComponent<VehicleController>())
        for (int i = 0; i < car->wheelCount(); ++i)
            if (Wheel* w = car->wheel(i))
                half = std::max(
                    half,
                    std::fabs(transform().inverseTransformPoint(w->transform().transformPoint(w->center)).z) +
                        w->radius);
    return half;
}

// How far the lowest wheel reaches below the car's origin at full extension, m (positive downwards).
float VehicleRecovery::wheelDrop() const {
    float drop = 0;
    bool any = false;
    if (auto* car = gameObject().getComponent<VehicleController>())
        for (int i = 0; i < car->wheelCount(); ++i)
            if (Wheel* w = car->wheel(i)) {
                Vec3 top = transform().inverseTransformPoint(w->transform().transformPoint(w->center));
                float bottom = top.y - std::max(w->suspensionDistance, 0.0f) - w->radius;
                drop = any ? std::max(drop, -bottom) : -bottom;
                any = true;
            }
    return drop;
}

// The first of the heading, its two sides and its back with nothing in the way for a good distance
// (in a street grid: the open street), else the one with the most room.
Vec3 VehicleRecovery::openHeading(const Vec3& place, const Vec3& heading) const {
    Rigidbody* rb = gameObject().getComponent<Rigidbody>();
    const Vec3 side = cross(Vec3::up(), heading);
    const Vec3 candidates[] = {heading, side, -side, -heading};
    Vec3 best = heading;
    float room = -1;
    for (const Vec3& c : candidates) {
        RaycastHit hit;
        float free = Physics::raycastIgnoring(rb, place + Vec3::up() * 0.8f, c, kOpenAhead,
                                              Physics::kDefaultRaycastLayers, hit)
                         ? hit.distance
                         : kOpenAhead;
        if (free >= kOpenAhead) return c;
        if (free > room) room = free, best = c;
    }
    return best;
}

void VehicleRecovery::putBack() {
    Rigidbody* rb = gameObject().getComponent<Rigidbody>();
    if (!rb) return;
    Vec3 place = olderSafePlace_;
    Vec3 heading = olderSafeHeading_;
    if (checkpoint_ && findRoute()) {
        // Past the checkpoint and clear of its volume from bumper to bumper: a car set down inside it
        // would drive out of it once more and count it twice.
        WaypointRoute& r = *route.get();
        const float halfLength = carHalfLength();
        const float lane = [&] {
            auto* ai = gameObject().getComponent<AiDriver>();
            return ai && ai->isActiveAndEnabled() ? ai->laneOffset : 0.0f;
        }();
        float s = checkpointProgress_ + placeAhead;
        for (int step = 0; step <= kClearSteps; ++step, s += kClearStep) {
            heading = flat(r.directionAt(s));
            place = r.positionAt(s) + cross(Vec3::up(), heading).normalized() * lane;
            const Vec3 footprint[] = {place, place + heading * halfLength, place - heading * halfLength};
            if (!insideVolume(*checkpoint_, footprint)) break;
        }
    } else if (findRoute()) {
        int segment = 0;
        heading = flat(route->directionAt(route->projectGlobal(place, segment)));
    } else {
        heading = openHeading(place, heading);
    }
    RaycastHit hit;
    if (Physics::raycastIgnoring(rb, place + Vec3::up() * 10.0f, Vec3::down(), 40.0f,
                                 Physics::kDefaultRaycastLayers, hit))
        place.y = hit.point.y;
    place.y += wheelDrop() + kDropClearance;
    // Moved, not driven: the checkpoints it stood in or passed over are not counted on the way.
    rb->teleport(place, Quat::lookRotation(heading));
    rb->setVelocity(Vec3{});
    rb->setAngularVelocity(Vec3{});
    if (auto* car = gameObject().getComponent<VehicleController>()) {
        car->resetInput();
        for (int i = 0; i < car->wheelCount(); ++i)
            if (Wheel* w = car->wheel(i)) w->stopSpin();
    }
    if (auto* ai = gameObject().getComponent<AiDriver>()) ai->relocate();
    if (auto* cam = World::instance().findComponent<FollowCamera>();
        cam && cam->target.get() == &gameObject())
        cam->snap();
    flipTimer_ = stuckTimer_ = 0;
    anchorPosition_ = place;
    if (findRoute()) anchorProgress_ = route->projectGlobal(place, segment_);
    safePlace_ = olderSafePlace_ = place;
    safeHeading_ = olderSafeHeading_ = heading;
    sampleTimer_ = 0;
    ++recoveries_;
}

namespace {
const ComponentRegistrar<VehicleRecovery> reg("VehicleRecovery", [](auto& t) {
    t.field("route", &VehicleRecovery::route);
    t.field("checkpointTags", &VehicleRecovery::checkpointTags);
    t.field("automatic", &VehicleRecovery::automatic);
    t.field("flipTime", &VehicleRecovery::flipTime);
    t.field("stuckTime", &VehicleRecovery::stuckTime);
    t.field("fadeTime", &VehicleRecovery::fadeTime);
    t.field("stuckDistance", &VehicleRecovery::stuckDistance);
    t.field("offCourseDistance", &VehicleRecovery::offCourseDistance);
    t.field("minHeight", &VehicleRecovery::minHeight);
    t.field("placeAhead", &VehicleRecovery::placeAhead);
    t.property("recoveries", [](VehicleRecovery& r) { return r.recoveries(); });
    t.property("recovering", [](VehicleRecovery& r) { return r.recovering(); });
    t.property("lastCheckpoint", [](VehicleRecovery& r) { return r.lastCheckpoint(); });
    t.property("flippedFor", [](VehicleRecovery& r) { return r.flippedFor(); });
    t.property("stuckFor", [](VehicleRecovery& r) { return r.stuckFor(); });
    t.property("distanceFromRoute", [](VehicleRecovery& r) { return r.distanceFromRoute(); });
    t.method("Recover", &VehicleRecovery::Recover);
});
} // namespace

} // namespace engine
