#include "platform/physics/WheelRest.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Wheel.h"

namespace engine {

namespace {

// Room around a sleeping car (and around what comes near it) that no other body may enter, m: more than
// the distance at which Bullet starts a contact.
constexpr float kWakeMargin = 0.5f;

// A body that may settle to sleep (Rigidbody::settleToSleep) sleeps once a step changes every value of its
// state by no more than this share of it (or of 1, for values below 1), for kSettleSteps steps running.
constexpr float kSettleShare = 1e-5f;
constexpr int kSettleSteps = 10;
// Faster than this (m/s, rad/s) a car moves by more than the settling allows in a step: it cannot be
// coming to rest in it.
constexpr float kStill = 1e-3f;

// Fills a fixed list of floats in order; what does not fit is dropped (the lists are sized to fit).
template <size_t N> struct Pack {
    std::array<float, N>& out;
    size_t n = 0;
    void add(float v) {
        if (n < N) out[n++] = v;
    }
    void add(const Vec3& v) { add(v.x), add(v.y), add(v.z); }
    void add(const Quat& q) { add(q.x), add(q.y), add(q.z), add(q.w); }
    void add(const btVector3& v) { add(v.x()), add(v.y()), add(v.z()); }
    void add(const btTransform& t) {
        for (int r = 0; r < 3; ++r)
            add(t.getBasis()[r]);
        add(t.getOrigin());
    }
    void add(const WheelFrictionCurve& c) {
        add(c.extremumSlip), add(c.extremumValue), add(c.asymptoteSlip), add(c.asymptoteValue),
            add(c.stiffness);
    }
};

// Bit for bit: -0 and +0 differ, and so does every rounding.
template <size_t N> bool same(const std::array<float, N>& a, const std::array<float, N>& b) {
    return std::memcmp(a.data(), b.data(), N * sizeof(float)) == 0;
}

template <size_t N> bool near(const std::array<float, N>& a, const std::array<float, N>& b) {
    for (size_t i = 0; i < N; ++i) {
        const float scale = std::max({1.0f, std::fabs(a[i]), std::fabs(b[i])});
        if (!(std::fabs(a[i] - b[i]) <= kSettleShare * scale)) return false;
    }
    return true;
}

void bodyState(const btRigidBody& body, std::array<float, BodyRest::kState>& out) {
    Pack<BodyRest::kState> p{out};
    p.add(body.getWorldTransform());
    p.add(body.getLinearVelocity());
    p.add(body.getAngularVelocity());
}

void bodyInputs(const PhysicsBodyRecord& b, float dt, const Vec3& gravity, int substeps,
                std::array<float, BodyRest::kInputs>& out) {
    const btRigidBody& body = *b.body;
    const Rigidbody& rb = *b.rigidbody;
    Pack<BodyRest::kInputs> p{out};
    p.add(body.getInvMass());
    p.add(body.getInvInertiaDiagLocal());
    p.add(rb.mass);
    p.add(rb.centerOfMass);
    p.add(rb.useGravity ? 1.0f : 0.0f);
    p.add(body.getLinearDamping());
    p.add(body.getAngularDamping());
    p.add(gravity);
    p.add(dt);
    p.add(static_cast<float>(substeps));
    p.add(body.getFriction());
    p.add(body.getRestitution());
}

void wheelInputs(const Wheel& w, const Collider* ground, std::array<float, WheelRestState::kInputs>& out) {
    Pack<WheelRestState::kInputs> p{out};
    p.add(w.center);
    p.add(w.radius);
    p.add(w.mass);
    p.add(w.suspensionDistance);
    p.add(w.suspensionSpring.spring);
    p.add(w.suspensionSpring.damper);
    p.add(w.suspensionSpring.targetPosition);
    p.add(w.forceAppPointDistance);
    p.add(w.wheelDampingRate);
    p.add(w.antiRoll);
    p.add(w.forwardFriction);
    p.add(w.sidewaysFriction);
    p.add(w.motorTorque);
    p.add(w.brakeTorque);
    p.add(w.steerAngle);
    // The wheel's placement (kept by its transform between changes) and scale stand for the top of travel.
    const Transform& t = w.transform();
    p.add(t.position());
    p.add(t.rotation());
    p.add(t.lossyScale());
    p.add(ground ? ground->tyreGrip : 1.0f);
    p.add(ground ? ground->rollingResistance : 0.0f);
}

} // namespace

// Spin, drawn spin angle, compression, load share and the ground hit.
void WheelRest::wheelState(const Wheel& w, std::array<float, WheelRestState::kState>& out) {
    const WheelHit& hit = w.hit_;
    Pack<WheelRestState::kState> p{out};
    p.add(w.omega_);
    p.add(w.spinAngle_);
    p.add(w.compression_);
    p.add(w.sprungMass_);
    p.add(w.grounded_ ? 1.0f : 0.0f);
    p.add(hit.point);
    p.add(hit.normal);
    p.add(hit.forwardDir);
    p.add(hit.sidewaysDir);
    p.add(hit.force);
    p.add(hit.forwardSlip);
    p.add(hit.sidewaysSlip);
}

namespace {

Vec3 lower(const Vec3& a, const Vec3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vec3 upper(const Vec3& a, const Vec3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// The body's box and its wheels' rays (top of travel down to the end of the reach), world.
void reachOf(const PhysicsBodyRecord& b, Vec3& lo, Vec3& hi) {
    btVector3 mn, mx;
    b.body->getAabb(mn, mx);
    lo = fromBt(mn);
    hi = fromBt(mx);
    for (const Wheel* w : b.wheels) {
        const Transform& t = w->transform();
        const Vec3 top = t.transformPoint(w->center);
        const float reach = std::max(w->suspensionDistance, 0.0f) + std::max(w->radius, 0.01f);
        const Vec3 end = top - (t.rotation() * Vec3::up()) * reach;
        lo = lower(lo, lower(top, end));
        hi = upper(hi, upper(top, end));
    }
}

bool overlaps(const Vec3& alo, const Vec3& ahi, const Vec3& blo, const Vec3& bhi) {
    return alo.x <= bhi.x && blo.x <= ahi.x && alo.y <= bhi.y && blo.y <= ahi.y && alo.z <= bhi.z &&
           blo.z <= ahi.z;
}

// No other body, nor a wheel ray of one, within the sleeping car's room.
bool aloneIn(const PhysicsBodyRecord& b, const BodyRest& r,
             const std::vector<std::unique_ptr<PhysicsBodyRecord>>& all) {
    for (const auto& op : all) {
        const PhysicsBodyRecord& o = *op;
        if (&o == &b || !o.body || !o.inWorld) continue;
        Vec3 lo, hi;
        reachOf(o, lo, hi);
        if (overlaps(lo, hi, r.boxMin, r.boxMax)) return false;
    }
    return true;
}

} // namespace

bool WheelRest::asleep(const PhysicsBodyRecord& b) {
    return b.rigidbody->rest_.asleep;
}

bool WheelRest::staysAsleep(PhysicsBodyRecord& b, const std::vector<std::unique_ptr<PhysicsBodyRecord>>& all,
                            uint64_t staticGeneration, float dt, const Vec3& gravity, int substeps) {
    BodyRest& r = b.rigidbody->rest_;
    const btRigidBody& body = *b.body;
    // The cheap checks first; the static world before a wheel's ground collider is looked at (a changed
    // world may have taken it away).
    bool sleeping = r.asleep && r.body == b.body && r.shape == b.compound && r.wheels == b.wheels.size() &&
                    r.staticGeneration == staticGeneration;
    std::array<float, BodyRest::kState> state;
    std::array<float, BodyRest::kInputs> inputs;
    if (sleeping) {
        bodyState(body, state);
        bodyInputs(b, dt, gravity, substeps, inputs);
        sleeping = same(state, r.state) && same(inputs, r.inputs);
    }
    for (size_t i = 0; sleeping && i < b.wheels.size(); ++i) {
        const Wheel& w = *b.wheels[i];
        const WheelRestState& ws = w.rest_;
        if (ws.body != &b || ws.index != i || ws.ground != w.hit_.collider) {
            sleeping = false;
            break;
        }
        std::array<float, WheelRestState::kInputs> wi;
        std::array<float, WheelRestState::kState> st;
        wheelInputs(w, w.hit_.collider, wi);
        wheelState(w, st);
        sleeping = same(wi, ws.inputs) && same(st, ws.state);
    }
    sleeping = sleeping && aloneIn(b, r, all);
    r.asleep = sleeping;
    r.candidate = false;
    if (sleeping) return true;

    // Awake. A car that is moving cannot end this step as it began it: it takes no snapshot.
    if (body.getLinearVelocity().length2() > kStill * kStill ||
        body.getAngularVelocity().length2() > kStill * kStill) {
        r.settled = 0;
        return false;
    }
    // What the step starts from.
    r.candidate = true;
    bodyState(body, state);
    bodyInputs(b, dt, gravity, substeps, inputs);
    r.state = state;
    r.inputs = inputs;
    r.body = b.body;
    r.shape = b.compound;
    r.wheels = b.wheels.size();
    r.staticGeneration = staticGeneration;
    for (size_t i = 0; i < b.wheels.size(); ++i) {
        Wheel& w = *b.wheels[i];
        WheelRestState& ws = w.rest_;
        ws.body = &b;
        ws.index = i;
        ws.ground = w.hit_.collider;
        wheelInputs(w, w.hit_.collider, ws.inputs);
        wheelState(w, ws.state);
    }
    return false;
}

void WheelRest::hold(PhysicsBodyRecord& b) {
    const BodyRest& r = b.rigidbody->rest_;
    btRigidBody& body = *b.body;
    auto vec = [](const float* f) { return btVector3(f[0], f[1], f[2]); };
    auto placement = [&](const float* f) {
        return btTransform(btMatrix3x3(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]), vec(f + 9));
    };
    body.setWorldTransform(placement(r.state.data()));
    body.setLinearVelocity(vec(r.state.data() + 12));
    body.setAngularVelocity(vec(r.state.data() + 15));
    body.setInterpolationWorldTransform(placement(r.held.data()));
    body.setInterpolationLinearVelocity(vec(r.held.data() + 12));
    body.setInterpolationAngularVelocity(vec(r.held.data() + 15));
}

void WheelRest::settle(PhysicsBodyRecord& b, const std::vector<std::unique_ptr<PhysicsBodyRecord>>& all,
                       btDispatcher& contacts) {
    BodyRest& r = b.rigidbody->rest_;
    if (!r.candidate) return;
    r.candidate = false;
    const btRigidBody& body = *b.body;
    if (r.body != b.body || r.shape != b.compound || r.wheels != b.wheels.size()) return;
    std::array<float, BodyRest::kState> state;
    bodyState(body, state);
    const bool exact = same(state, r.state);
    if (!exact && !(b.rigidbody->settleToSleep && near(state, r.state))) {
        r.settled = 0;
        return;
    }
    bool wheelsExact = true;
    for (size_t i = 0; i < b.wheels.size(); ++i) {
        const Wheel& w = *b.wheels[i];
        const WheelRestState& ws = w.rest_;
        if (ws.body != &b || ws.index != i || ws.ground != w.hit_.collider) return;
        std::array<float, WheelRestState::kState> s;
        wheelState(w, s);
        if (same(s, ws.state)) continue;
        if (!b.rigidbody->settleToSleep || !near(s, ws.state)) {
            r.settled = 0;
            return;
        }
        wheelsExact = false;
    }
    // A contact of the body's own shape: its solver impulses are kept between steps, so it stays awake.
    for (int i = 0, n = contacts.getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = contacts.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0 || (m->getBody0() != &body && m->getBody1() != &body)) continue;
        const btCollisionObject* other = m->getBody0() == &body ? m->getBody1() : m->getBody0();
        if (!(other->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
            r.settled = 0;
            return;
        }
    }
    // Near enough is not enough until it has held for a while: a swing passes through rest too.
    if (!exact || !wheelsExact) {
        if (++r.settled < kSettleSteps) return;
    }
    reachOf(b, r.boxMin, r.boxMax);
    r.boxMin -= Vec3{kWakeMargin, kWakeMargin, kWakeMargin};
    r.boxMax += Vec3{kWakeMargin, kWakeMargin, kWakeMargin};
    if (!aloneIn(b, r, all)) {
        r.settled = 0;
        return;
    }
    r.settled = 0;
    r.asleep = true;
    // It sleeps as it is now (for a car that settled within a hair, not quite as it was before this step).
    r.state = state;
    for (Wheel* w : b.wheels) {
        wheelState(*w, w->rest_.state);
        wheelInputs(*w, w->hit_.collider, w->rest_.inputs);
    }
    Pack<BodyRest::kHeld> held{r.held};
    held.add(body.getInterpolationWorldTransform());
    held.add(body.getInterpolationLinearVelocity());
    held.add(body.getInterpolationAngularVelocity());
}

} // namespace engine
