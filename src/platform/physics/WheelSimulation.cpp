#include "platform/physics/WheelSimulation.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayCast.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TireModel.h"
#include "platform/physics/Wheel.h"

namespace engine {

namespace {

// Below this contact speed a braked (or unpowered) wheel holds the car with a velocity-zeroing impulse
// instead of the slip curve: that keeps a braked car still on a slope and ends the jitter at rest.
constexpr float kHoldSpeed = 0.3f;   // m/s
constexpr float kTyreStep = 0.0026f; // s
// Above this speed the suspension takes half the updates a step, m/s.
constexpr float kFewerUpdatesSpeed = 8.0f;
// Above this speed the tyre takes pieces of twice kTyreStep, m/s. A tyre's slip answers the wheel's spin
// faster the slower the ground passes (slip is measured against the ground speed): at speed its pieces
// can be longer.
constexpr float kLongerTyreStepSpeed = 16.0f;
// A wheel stands only on ground whose normal is within 60 degrees of its strut: a barrier's face or top
// edge, or a kerb's side, is the body collider's to meet (a wheel pushed off it along its normal would
// throw the car sideways).
constexpr float kMinGroundUp = 0.5f;
// The bump stop pushes a wheel that went past its travel back out at no more than this, m/s.
constexpr float kBumpStopSpeed = 1.0f;

// The suspension ray: closest solid hit that is not the car itself.
struct WheelRay : RayVisitor {
    explicit WheelRay(const PhysicsBodyRecord* self) : self_(self) {}
    bool accept(const btCollisionObject* o) override {
        if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        return PhysicsWorld::instance().bodyOfObject(o) != self_;
    }
    float hit(const btCollisionObject* o, int child, int, float f, const btVector3& n) override {
        if (f > fraction) return fraction;
        fraction = f;
        object = o;
        childIndex = child;
        normal = n;
        return f;
    }
    const PhysicsBodyRecord* self_;
    const btCollisionObject* object = nullptr;
    int childIndex = -1;
    float fraction = 1.0f;
    btVector3 normal;
};

// Change of the body's spin per unit impulse along `d` applied at `rApp` (relative to the centre of mass).
btVector3 turnPerImpulse(const btRigidBody& body, const btVector3& rApp, const btVector3& d) {
    if (body.getInvMass() == 0) return btVector3(0, 0, 0);
    return body.getInvInertiaTensorWorld() * rApp.cross(d);
}

// Velocity change along `d` at the contact `r` per unit impulse along `d` that turns the body by `turn`:
// the inverse of the effective mass the tyre pushes against.
float inverseMassAlong(const btRigidBody& body, const btVector3& turn, const btVector3& r,
                       const btVector3& d) {
    if (body.getInvMass() == 0) return 0;
    return body.getInvMass() + d.dot(turn.cross(r));
}

float reciprocalOrZero(float k) {
    return k > 0 ? 1.0f / k : 0.0f;
}

} // namespace

// The car body's velocities through the wheel updates of one step, kept here rather than in the body. The
// body does not turn between the updates, so the turn that an impulse along a fixed direction at a fixed
// point gives it holds for the whole step (WheelStepState keeps those), and the velocity of a point along a
// direction is v·d + ω·(r × d).
struct BodyVelocity {
    explicit BodyVelocity(const btRigidBody& body)
        : linear(body.getLinearVelocity()), angular(body.getAngularVelocity()), invMass(body.getInvMass()) {}
    // Velocity along `d` of the point whose offset from the centre of mass crossed with `d` is `rxd`.
    float along(const btVector3& d, const btVector3& rxd) const { return linear.dot(d) + angular.dot(rxd); }
    btVector3 linear, angular;
    const btScalar invMass;
};

// Share of the body's mass on each wheel at rest: the least-squares weights that sum to the mass and
// balance about the centre of mass in the ground plane.
void WheelSimulation::computeSprungMasses(PhysicsBodyRecord& b, const Quat& bodyRot, const Vec3& com,
                                          float mass, const Vec3* tops) {
    const size_t n = b.wheels.size();
    if (n == 0) return;
    Quat inv = bodyRot.inverse();
    double sx = 0, sz = 0, sxx = 0, szz = 0, sxz = 0;
    double xs[16], zs[16];
    size_t m = std::min<size_t>(n, 16);
    for (size_t i = 0; i < m; ++i) {
        Vec3 p = inv * (tops[i] - com);
        xs[i] = p.x;
        zs[i] = p.z;
        sx += p.x;
        sz += p.z;
        sxx += p.x * p.x;
        szz += p.z * p.z;
        sxz += p.x * p.z;
    }
    // w = Bᵀ λ with (B Bᵀ) λ = (M, 0, 0), B the rows (1, x, z).
    double a[3][3] = {{double(m), sx, sz}, {sx, sxx, sxz}, {sz, sxz, szz}};
    double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                 a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                 a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    double weights[16];
    bool ok = false;
    if (std::fabs(det) > 1e-6) {
        // First column of the inverse times M.
        double l0 = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det * mass;
        double l1 = -(a[1][0] * a[2][2] - a[1][2] * a[2][0]) / det * mass;
        double l2 = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det * mass;
        double total = 0;
        for (size_t i = 0; i < m; ++i) {
            weights[i] = std::max(0.0, l0 + l1 * xs[i] + l2 * zs[i]);
            total += weights[i];
        }
        if (total > 1e-9) {
            for (size_t i = 0; i < m; ++i)
                weights[i] *= mass / total;
            ok = true;
        }
    }
    for (size_t i = 0; i < n; ++i)
        b.wheels[i]->sprungMass_ =
            ok && i < m ? static_cast<float>(weights[i]) : mass / static_cast<float>(n);
}

// Wheel state that only lives through one step.
struct WheelStepState {
    btVector3 r, rApp, up, normal, fwd, side;
    // The contact point's offset crossed with up, forward and sideways: velocities along them (BodyVelocity).
    btVector3 rxUp, rxFwd, rxSide;
    // The body's change of spin per unit impulse at the force point along the normal, forward and sideways.
    btVector3 turnNormal, turnFwd, turnSide;
    float travel, radius, inertia, compSpeed, load;
    float grip, rolling; // of the surface under the wheel
    btRigidBody* ground;
    Vec3 local;     // top of travel in the body's frame about its centre of mass
    int partner;    // the wheel across the axle (-1: none), for the anti-roll bar
    float antiRoll; // the pair's bar, N/m
    // Inverse masses along the tyre's directions and the ground's normal: the bodies do not turn between
    // the sub-steps (only their velocities change), so these hold for the whole step.
    float kx, ky, kNormal;
    // Impulse per unit velocity that stops the contact sliding sideways, or the tyre slipping along its
    // rolling direction (the wheel's spin counted in); 0 where nothing can be pushed.
    float stopY, stopSlip;
    float muX, muY; // the curves' peaks on this surface
};

namespace {
// Wheels further apart along the body than this are not on one axle, m.
constexpr float kAxleSpread = 0.3f;

// Pairs each wheel with the one across its axle: on the other side of the body, nearest along it. Only
// wheels that choose each other are paired, so every bar pushes both ways alike.
void pairAcrossAxles(const std::vector<Wheel*>& wheels, WheelStepState* s, size_t n) {
    auto nearestAcross = [&](size_t i) {
        int best = -1;
        float bestGap = kAxleSpread;
        for (size_t j = 0; j < n; ++j) {
            if (j == i || s[i].local.x * s[j].local.x >= 0) continue;
            const float gap = std::fabs(s[i].local.z - s[j].local.z);
            if (gap < bestGap) bestGap = gap, best = static_cast<int>(j);
        }
        return best;
    };
    for (size_t i = 0; i < n; ++i) {
        s[i].partner = nearestAcross(i);
        s[i].antiRoll = 0;
    }
    for (size_t i = 0; i < n; ++i) {
        const int j = s[i].partner;
        if (j < 0 || s[j].partner != static_cast<int>(i)) {
            s[i].partner = -1;
            continue;
        }
        s[i].antiRoll = 0.5f * (wheels[i]->antiRoll + wheels[size_t(j)]->antiRoll);
        if (!(s[i].antiRoll > 0)) s[i].partner = -1;
    }
}
} // namespace

void WheelSimulation::simulate(PhysicsBodyRecord& b, btCollisionWorld& world, float dt, const Vec3& gravity,
                               int substeps) {
    btRigidBody& body = *b.body;
    Rigidbody& rb = *b.rigidbody;
    const Vec3 com = fromBt(body.getCenterOfMassPosition());
    const Quat bodyRot = fromBt(body.getOrientation());
    const float mass = body.getInvMass() > 0 ? 1.0f / body.getInvMass() : rb.mass;
    const float g = gravity.length();

    WheelStepState steps[16];
    const size_t n = std::min<size_t>(b.wheels.size(), 16);
    Vec3 tops[16]; // each wheel's top of travel in the world
    btVector3 raysLo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), raysHi = -raysLo; // around every ray
    for (size_t i = 0; i < n; ++i) {
        const Wheel& w = *b.wheels[i];
        tops[i] = w.transform().transformPoint(w.center);
        const float reach = std::max(w.suspensionDistance, 0.0f) + std::max(w.radius, 0.01f);
        raysLo.setMin(toBt(tops[i]) - btVector3(reach, reach, reach));
        raysHi.setMax(toBt(tops[i]) + btVector3(reach, reach, reach));
    }
    computeSprungMasses(b, bodyRot, com, mass, tops);
    // Another car near enough for a wheel to stand on it: rarely, so the rays mostly skip the moving world.
    WheelRay probe(&b);
    const bool movingNear = n > 0 && engine::movingNear(world, raysLo, raysHi, probe);
    if (b.wheelRays.size() < n) b.wheelRays.resize(n);
    const uint64_t staticGeneration = PhysicsWorld::instance().staticGeneration();
    for (size_t i = 0; i < n; ++i) {
        Wheel& w = *b.wheels[i];
        WheelStepState& s = steps[i];
        const Transform& t = w.transform();
        const Quat wr = t.rotation();
        const Vec3 up = wr * Vec3::up();
        const Vec3 top = tops[i];
        s.local = bodyRot.inverse() * (top - com);
        s.travel = std::max(w.suspensionDistance, 0.0f);
        s.radius = std::max(w.radius, 0.01f);
        s.inertia = tire::inertia(std::max(w.mass, 0.01f), s.radius);
        const float reach = s.travel + s.radius;
        btVector3 from = toBt(top), to = toBt(top - up * reach);
        WheelRay ray(&b);
        castRayNear(world, staticGeneration, b.wheelRays[i], from, to, ray, movingNear);
        s.ground = nullptr;
        if (!ray.object) {
            w.grounded_ = false;
            w.compression_ = 0;
            w.hit_ = WheelHit{};
            continue;
        }
        Vec3 normal = fromBt(ray.normal).normalized();
        if (dot(normal, up) < 0) normal = -normal;
        if (dot(normal, up) < kMinGroundUp) {
            w.grounded_ = false;
            w.compression_ = 0;
            w.hit_ = WheelHit{};
            continue;
        }
        w.grounded_ = true;
        const float d = ray.fraction * reach;
        const Vec3 point = top - up * d;
        w.compression_ = s.travel - (d - s.radius);
        w.hit_.point = point;
        w.hit_.normal = normal;
        w.hit_.collider = PhysicsWorld::instance().colliderOf(ray.object, ray.childIndex);
        s.grip = 1.0f;
        s.rolling = 0.0f;
        if (const Collider* surface = w.hit_.collider) {
            s.grip = std::clamp(surface->tyreGrip, 0.0f, 2.0f);
            s.rolling = std::clamp(surface->rollingResistance, 0.0f, 1.0f);
        }
        if (auto* gb = const_cast<btRigidBody*>(btRigidBody::upcast(ray.object)); gb && gb->getInvMass() > 0)
            s.ground = gb;

        Vec3 wheelFwd = Quat::angleAxis(w.steerAngle, up) * (wr * Vec3::forward());
        Vec3 fwd = projectOnPlane(wheelFwd, normal).normalized();
        if (fwd.sqrLength() < 0.5f) fwd = projectOnPlane(bodyRot * Vec3::forward(), normal).normalized();
        Vec3 side = cross(normal, fwd);
        w.hit_.forwardDir = fwd;
        w.hit_.sidewaysDir = side;
        s.r = toBt(point - com);
        s.rApp = toBt(point + up * w.forceAppPointDistance - com);
        s.up = toBt(up);
        s.normal = toBt(normal);
        s.fwd = toBt(fwd);
        s.side = toBt(side);
        s.rxUp = s.r.cross(s.up);
        s.rxFwd = s.r.cross(s.fwd);
        s.rxSide = s.r.cross(s.side);
        s.turnNormal = turnPerImpulse(body, s.rApp, s.normal);
        s.turnFwd = turnPerImpulse(body, s.rApp, s.fwd);
        s.turnSide = turnPerImpulse(body, s.rApp, s.side);
        s.kx = inverseMassAlong(body, s.turnFwd, s.r, s.fwd);
        s.ky = inverseMassAlong(body, s.turnSide, s.r, s.side);
        if (s.ground) {
            s.kx += s.ground->computeImpulseDenominator(toBt(com) + s.r, s.fwd);
            s.ky += s.ground->computeImpulseDenominator(toBt(com) + s.r, s.side);
        }
        s.kNormal = inverseMassAlong(body, s.turnNormal, s.rApp, s.normal);
        s.stopY = reciprocalOrZero(s.ky);
        s.stopSlip = reciprocalOrZero(s.kx + s.radius * s.radius / s.inertia);
        s.muX = w.forwardFriction.extremumValue * w.forwardFriction.stiffness * s.grip;
        s.muY = w.sidewaysFriction.extremumValue * w.sidewaysFriction.stiffness * s.grip;
    }
    pairAcrossAxles(b.wheels, steps, n);

    // A moving car's suspension takes half the updates: the updates that matter most are those of a car
    // coming to rest.
    const float speed2 = body.getLinearVelocity().length2();
    if (speed2 > kFewerUpdatesSpeed * kFewerUpdatesSpeed) substeps = std::max(1, substeps / 2);
    const float h = dt / static_cast<float>(substeps);
    const btVector3 gh = toBt(gravity * h);
    const bool gravityOn = rb.useGravity;
    // The tyre and the wheel's spin are stiff (a wheel weighs little): they run in pieces of at most
    // kTyreStep (twice that at speed) even when the suspension takes bigger ones.
    const float tyreStep = speed2 > kLongerTyreStepSpeed * kLongerTyreStepSpeed ? 2 * kTyreStep : kTyreStep;
    const int tyreSteps = std::max(1, static_cast<int>(std::ceil(h / tyreStep - 1e-4f)));
    const float ht = h / static_cast<float>(tyreSteps);
    BodyVelocity v(body);
    for (int sub = 0; sub < substeps; ++sub) {
        // Compression speeds before this update's gravity: a car at rest reads zero and rests at its target.
        for (size_t i = 0; i < n; ++i) {
            Wheel& w = *b.wheels[i];
            if (!w.grounded_) continue;
            WheelStepState& s = steps[i];
            s.compSpeed = -(v.along(s.up, s.rxUp) - groundAlong(s, com, s.up));
        }
        if (gravityOn) v.linear = v.linear + gh;
        // Suspension of every wheel first, then the tyres: the tyres' velocity-zeroing impulses come last,
        // so a held car ends each update at rest. The order alternates so that no wheel is always first
        // (a car would pull to one side).
        // Compressions of all wheels first: each anti-roll bar reads both of its wheels.
        for (size_t i = 0; i < n; ++i)
            if (b.wheels[i]->grounded_) b.wheels[i]->compression_ += steps[i].compSpeed * h;
        for (size_t k = 0; k < n; ++k) {
            const size_t i = sub % 2 == 0 ? k : n - 1 - k;
            Wheel& w = *b.wheels[i];
            WheelStepState& s = steps[i];
            if (!w.grounded_) {
                w.omega_ = tire::integrateSpin(w.omega_, h, s.inertia, w.motorTorque, w.brakeTorque,
                                               w.wheelDampingRate);
                continue;
            }
            const float compSpeed = s.compSpeed;
            s.load = tire::suspensionForce(w.suspensionSpring, w.sprungMass_ * g, w.compression_, s.travel,
                                           compSpeed);
            if (s.partner >= 0)
                s.load = tire::withAntiRoll(s.load, s.antiRoll, w.compression_,
                                            b.wheels[size_t(s.partner)]->compression_);
            float js = s.load * h;
            if (w.compression_ > s.travel && compSpeed > 0) {
                // Bump stop: the travel is used up; stop the compression (inelastic) and push back a little.
                const float k = s.kNormal;
                const float back = std::min(0.2f * (w.compression_ - s.travel) / h, kBumpStopSpeed);
                if (k > 0) js += (compSpeed + back) / k;
            }
            // The ground pushes along its normal; along the strut a tilted body would be shoved sideways.
            v.linear += s.normal * (js * v.invMass);
            v.angular += s.turnNormal * js;
            if (s.ground) pushGround(s, com, s.normal * js);
            w.hit_.force = s.load;
        }
        for (int t = 0; t < tyreSteps; ++t)
            for (size_t k = 0; k < n; ++k) {
                const size_t i = (sub + t) % 2 == 0 ? k : n - 1 - k;
                if (b.wheels[i]->grounded_) tyre(v, *b.wheels[i], steps[i], com, steps[i].load, ht);
            }
    }
    body.setLinearVelocity(v.linear);
    body.setAngularVelocity(v.angular);
}

void WheelSimulation::tyre(BodyVelocity& body, Wheel& w, WheelStepState& s, const Vec3& com, float load,
                           float h) {
    const float vx = body.along(s.fwd, s.rxFwd) - groundAlong(s, com, s.fwd);
    const float vy = body.along(s.side, s.rxSide) - groundAlong(s, com, s.side);
    const float radius = s.radius, inertia = s.inertia;
    const float kx = s.kx;
    const float muX = s.muX, muY = s.muY;
    // Rolling resistance works on the spin like a light brake that never reverses it.
    const float rollingTorque = s.rolling * load * radius;
    const bool slow = vx * vx + vy * vy < kHoldSpeed * kHoldSpeed;
    const float absMotor = std::fabs(w.motorTorque);
    const bool braked = w.brakeTorque > absMotor;
    const bool hold = slow && (braked || absMotor == 0.0f);

    float jx, jy;
    if (hold && braked) {
        // Held by the brake: the wheel does not turn; the tyre takes what the brake can hold.
        w.omega_ = 0;
        float limit = std::min(muX * load, (w.brakeTorque - absMotor) / radius) * h;
        jx = kx > 0 ? std::clamp(-vx / kx, -limit, limit) : 0.0f;
        w.hit_.forwardSlip = tire::forwardSlip(vx, 0.0f);
        w.hit_.sidewaysSlip = tire::sidewaysSlip(vx, vy);
    } else {
        w.omega_ = tire::integrateSpin(w.omega_, h, inertia, w.motorTorque, w.brakeTorque + rollingTorque,
                                       w.wheelDampingRate);
        const float slipVel = vx - w.omega_ * radius;
        const float fSlip = tire::forwardSlip(vx, w.omega_ * radius);
        float fx = slipVel == 0 ? 0.0f
                                : -std::copysign(tire::curveValue(w.forwardFriction, fSlip) *
                                                     w.forwardFriction.stiffness * s.grip * load,
                                                 slipVel);
        const float sSlip = tire::sidewaysSlip(vx, vy);
        float fy = vy == 0 ? 0.0f
                           : -std::copysign(tire::curveValue(w.sidewaysFriction, sSlip) *
                                                w.sidewaysFriction.stiffness * s.grip * load,
                                            vy);
        tire::frictionEllipse(fx, fy, muX * load, muY * load);
        jx = tire::clampToZeroing(fx * h, -slipVel * s.stopSlip);
        jy = tire::clampToZeroing(fy * h, -vy * s.stopY);
        w.omega_ -= jx * radius / inertia;
        w.hit_.forwardSlip = fSlip;
        w.hit_.sidewaysSlip = sSlip;
    }
    if (hold) {
        float limit = muY * load * h;
        jy = std::clamp(-vy * s.stopY, -limit, limit);
    }
    body.linear += (s.fwd * jx + s.side * jy) * body.invMass;
    body.angular += s.turnFwd * jx + s.turnSide * jy;
    if (s.ground) pushGround(s, com, s.fwd * jx + s.side * jy);
}

float WheelSimulation::groundAlong(const WheelStepState& s, const Vec3& com, const btVector3& d) {
    if (!s.ground) return 0;
    return s.ground->getVelocityInLocalPoint(toBt(com) + s.r - s.ground->getCenterOfMassPosition()).dot(d);
}

void WheelSimulation::pushGround(const WheelStepState& s, const Vec3& com, const btVector3& impulse) {
    s.ground->applyImpulse(-impulse, toBt(com) + s.rApp - s.ground->getCenterOfMassPosition());
}

void WheelSimulation::finish(Wheel& w, float dt) {
    w.spinAngle_ = std::fmod(w.spinAngle_ + w.omega_ * dt * kRad2Deg, 360.0f);
    if (w.spinAngle_ < 0) w.spinAngle_ += 360.0f;
}

} // namespace engine
