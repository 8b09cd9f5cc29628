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

// Velocity change along `d` at the contact `r` per unit impulse along `d` applied at `rApp` (both relative
// to the centre of mass): the inverse of the effective mass the tyre pushes against.
float inverseMassAlong(const btRigidBody& body, const btVector3& r, const btVector3& rApp,
                       const btVector3& d) {
    if (body.getInvMass() == 0) return 0;
    btVector3 dw = body.getInvInertiaTensorWorld() * rApp.cross(d);
    return body.getInvMass() + d.dot(dw.cross(r));
}

// Share of the body's mass on each wheel at rest: the least-squares weights that sum to the mass and
// balance about the centre of mass in the ground plane.
} // namespace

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
    float travel, radius, inertia, compSpeed, load;
    float grip, rolling; // of the surface under the wheel
    btRigidBody* ground;
    Vec3 local;     // top of travel in the body's frame about its centre of mass
    int partner;    // the wheel across the axle (-1: none), for the anti-roll bar
    float antiRoll; // the pair's bar, N/m
    // Inverse masses along the tyre's directions and the ground's normal: the bodies do not turn between
    // the sub-steps (only their velocities change), so these hold for the whole step.
    float kx, ky, kNormal;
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
    for (size_t i = 0; i < n; ++i)
        tops[i] = b.wheels[i]->transform().transformPoint(b.wheels[i]->center);
    computeSprungMasses(b, bodyRot, com, mass, tops);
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
        castRayNear(world, staticGeneration, b.wheelRays[i], from, to, ray);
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
        s.kx = inverseMassAlong(body, s.r, s.rApp, s.fwd);
        s.ky = inverseMassAlong(body, s.r, s.rApp, s.side);
        if (s.ground) {
            s.kx += s.ground->computeImpulseDenominator(toBt(com) + s.r, s.fwd);
            s.ky += s.ground->computeImpulseDenominator(toBt(com) + s.r, s.side);
        }
        s.kNormal = inverseMassAlong(body, s.rApp, s.rApp, s.normal);
    }
    pairAcrossAxles(b.wheels, steps, n);

    const float h = dt / static_cast<float>(substeps);
    const btVector3 gh = toBt(gravity * h);
    const bool gravityOn = rb.useGravity;
    // The tyre and the wheel's spin are stiff (a wheel weighs little): they run in pieces of at most
    // kTyreStep even when the suspension takes bigger ones.
    const int tyreSteps = std::max(1, static_cast<int>(std::ceil(h / kTyreStep - 1e-4f)));
    const float ht = h / static_cast<float>(tyreSteps);
    for (int sub = 0; sub < substeps; ++sub) {
        // Compression speeds before this update's gravity: a car at rest reads zero and rests at its target.
        for (size_t i = 0; i < n; ++i) {
            Wheel& w = *b.wheels[i];
            if (!w.grounded_) continue;
            WheelStepState& s = steps[i];
            btVector3 vp = body.getVelocityInLocalPoint(s.r) - groundVelocity(s, com, s.r);
            s.compSpeed = -vp.dot(s.up);
        }
        if (gravityOn) body.setLinearVelocity(body.getLinearVelocity() + gh);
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
            push(body, s, com, s.normal * js);
            w.hit_.force = s.load;
        }
        for (int t = 0; t < tyreSteps; ++t)
            for (size_t k = 0; k < n; ++k) {
                const size_t i = (sub + t) % 2 == 0 ? k : n - 1 - k;
                if (b.wheels[i]->grounded_) tyre(body, *b.wheels[i], steps[i], com, steps[i].load, ht);
            }
    }
}

void WheelSimulation::tyre(btRigidBody& body, Wheel& w, WheelStepState& s, const Vec3& com, float load,
                           float h) {
    const btVector3 vp = body.getVelocityInLocalPoint(s.r) - groundVelocity(s, com, s.r);
    const float vx = vp.dot(s.fwd), vy = vp.dot(s.side);
    const float radius = s.radius, inertia = s.inertia;
    const float kx = s.kx, ky = s.ky;
    const float muX = w.forwardFriction.extremumValue * w.forwardFriction.stiffness * s.grip;
    const float muY = w.sidewaysFriction.extremumValue * w.sidewaysFriction.stiffness * s.grip;
    // Rolling resistance works on the spin like a light brake that never reverses it.
    const float rollingTorque = s.rolling * load * radius;
    const bool slow = std::sqrt(vx * vx + vy * vy) < kHoldSpeed;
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
        const float kSlip = kx + radius * radius / inertia;
        jx = tire::clampToZeroing(fx * h, kSlip > 0 ? -slipVel / kSlip : 0.0f);
        jy = tire::clampToZeroing(fy * h, ky > 0 ? -vy / ky : 0.0f);
        w.omega_ -= jx * radius / inertia;
        w.hit_.forwardSlip = fSlip;
        w.hit_.sidewaysSlip = sSlip;
    }
    if (hold) {
        float limit = muY * load * h;
        jy = ky > 0 ? std::clamp(-vy / ky, -limit, limit) : 0.0f;
    }
    push(body, s, com, s.fwd * jx + s.side * jy);
}

btVector3 WheelSimulation::groundVelocity(const WheelStepState& s, const Vec3& com, const btVector3& r) {
    return s.ground ? s.ground->getVelocityInLocalPoint(toBt(com) + r - s.ground->getCenterOfMassPosition())
                    : btVector3(0, 0, 0);
}

void WheelSimulation::push(btRigidBody& body, const WheelStepState& s, const Vec3& com,
                           const btVector3& impulse) {
    body.applyImpulse(impulse, s.rApp);
    if (s.ground) s.ground->applyImpulse(-impulse, toBt(com) + s.rApp - s.ground->getCenterOfMassPosition());
}

void WheelSimulation::finish(Wheel& w, float dt) {
    w.spinAngle_ = std::fmod(w.spinAngle_ + w.omega_ * dt * kRad2Deg, 360.0f);
    if (w.spinAngle_ < 0) w.spinAngle_ += 360.0f;
}

} // namespace engine
