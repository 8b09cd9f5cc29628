/*
 * Holds the state game code sets on a physics body and hands it to Bullet where a body exists.
 * Velocities and placements are written through to body_ at once, while forces and torques only
 * add to four sums (force_, impulse_, torque_, angularImpulse_) that wait for the next step.
 * Without a body, velocities are kept in the pending fields and placement lives in the Transform
 * alone, so callers need not know whether body_ is set. The enable, disable and destroy callbacks
 * register the component with PhysicsWorld and take it out again.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::~Rigidbody() {
    // A component that holds no record, such as one never enabled, does not touch PhysicsWorld
    // here.
    if (record_) PhysicsWorld::instance().removeBody(*this);
}

void Rigidbody::onEnable() {
    // Cleared before the body is added, so no rest state from an earlier enabled period carries
    // over.
    rest_ = {};
    PhysicsWorld::instance().addBody(*this);
}
void Rigidbody::onDisable() {
    rest_ = {};
    PhysicsWorld::instance().removeBody(*this);
}
void Rigidbody::onDestroy() {
    PhysicsWorld::instance().removeBody(*this);
}

Vec3 Rigidbody::velocity() const {
    return body_ ? fromBt(body_->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
    // A kinematic body's Bullet velocity is left alone; the value is kept only in
    // pendingVelocity_, so velocity() goes on reporting Bullet's own figure.
    if (body_ && !isKinematic) body_->setLinearVelocity(toBt(v));
    pendingVelocity_ = v;
}

Vec3 Rigidbody::angularVelocity() const {
    return body_ ? fromBt(body_->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (body_ && !isKinematic) body_->setAngularVelocity(toBt(w));
    pendingAngularVelocity_ = w;
}

void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force:
        force_ += f;
        break;
    case ForceMode::Acceleration:
        // Scaling by mass turns an acceleration into a force: 2 m/s² on 1000 kg adds 2000 N, so
        // one sum serves both modes.
        force_ += f * mass;
        break;
    case ForceMode::Impulse:
        impulse_ += f;
        break;
    case ForceMode::VelocityChange:
        impulse_ += f * mass;
        break;
    }
}

void Rigidbody::addRelativeForce(const Vec3& f, ForceMode mode) {
    addForce(rotation() * f, mode);
}

void Rigidbody::addTorque(const Vec3& t, ForceMode mode) {
    // Mass-independent modes scale by the inertia about the torque's axis.
    auto inertiaAlong = [this](const Vec3& axis) -> float {
        // The world inertia tensor comes from Bullet, so without a body the mass stands in for it.
        if (!body_) return mass;
        Vec3 a = axis.normalized();
        // A zero torque has no axis; returning 0 leaves the sum unchanged.
        if (a.sqrLength() == 0) return 0;
        btVector3 inv = body_->getInvInertiaTensorWorld() * toBt(a);
        float k = inv.dot(toBt(a));
        // k is the inverse inertia about the axis: 0.5 gives an inertia of 2 kg·m², so an
        // Acceleration of 3 rad/s² adds 6 N·m. A body that cannot turn about the axis has k = 0
        // and gets nothing, which also avoids dividing by zero.
        return k > 0 ? 1.0f / k : 0.0f;
    };
    switch (mode) {
    case ForceMode::Force:
        torque_ += t;
        break;
    case ForceMode::Acceleration:
        torque_ += t * inertiaAlong(t);
        break;
    case ForceMode::Impulse:
        angularImpulse_ += t;
        break;
    case ForceMode::VelocityChange:
        angularImpulse_ += t * inertiaAlong(t);
        break;
    }
}

void Rigidbody::addRelativeTorque(const Vec3& t, ForceMode mode) {
    addTorque(rotation() * t, mode);
}

void Rigidbody::addForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
    addForce(f, mode);
    Vec3 arm = p - worldCenterOfMass();
    // The lever arm needs a real force, so the mass-independent modes are scaled as in addForce.
    // The result goes straight into the sums because addTorque would scale it again, by the
    // inertia.
    Vec3 f2 = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange ? f * mass : f;
    Vec3 t = cross(arm, f2);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        torque_ += t;
    else
        angularImpulse_ += t;
}

Vec3 Rigidbody::position() const {
    return transform().position();
}
Quat Rigidbody::rotation() const {
    return transform().rotation();
}

void Rigidbody::setPosition(const Vec3& p) {
    transform().setPosition(p);
    if (body_) {
        btTransform tr = body_->getWorldTransform();
        // Bullet places a body by its centre of mass, not the object's origin. With p at y = 1, no
        // rotation and centerOfMass y = −0.5, the body's origin goes to y = 0.5.
        tr.setOrigin(toBt(p + rotation() * centerOfMass));
        body_->setWorldTransform(tr);
        // The interpolation transform must jump too, since Bullet derives a kinematic body's
        // velocity from the difference between the two.
        body_->setInterpolationWorldTransform(tr);
        PhysicsWorld::instance().notePlaced();
    }
}

void Rigidbody::setRotation(const Quat& q) {
    transform().setRotation(q);
    if (body_) {
        // Turning about the object's origin swings the centre of mass around it, so the body's
        // origin is worked out anew as well.
        btTransform tr(toBt(q), toBt(position() + q * centerOfMass));
        body_->setWorldTransform(tr);
        body_->setInterpolationWorldTransform(tr);
        PhysicsWorld::instance().notePlaced();
    }
}

void Rigidbody::teleport(const Vec3& p, const Quat& q) {
    setRotation(q);
    setPosition(p);
    if (record_) PhysicsWorld::instance().forgetTriggerPairs(*record_);
}

void Rigidbody::movePosition(const Vec3& p) {
    if (!isKinematic) return setPosition(p);
    // Only the target is stored, and a later call before the step replaces it. Position and
    // rotation have separate flags, so either can be moved alone.
    hasMoveTarget_ = true;
    movePositionTarget_ = p;
}

void Rigidbody::moveRotation(const Quat& q) {
    if (!isKinematic) return setRotation(q);
    moveRotationPending_ = true;
    moveRotationTarget_ = q.normalized();
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (body_) return fromBt(body_->getCenterOfMassPosition());
    return position() + rotation() * centerOfMass;
}

Vec3 Rigidbody::getPointVelocity(const Vec3& p) const {
    // Adds ω × arm to the linear velocity: moving at (0, 0, 10) and turning at (0, 1, 0), a point
    // 2 m along +x has velocity (0, 0, 8).
    return velocity() + cross(angularVelocity(), p - worldCenterOfMass());
}

Vec3 Rigidbody::getRelativePointVelocity(const Vec3& local) const {
    return getPointVelocity(transform().transformPoint(local));
}

float Rigidbody::inverseEffectiveMass(const Vec3& p, const Vec3& d) const {
    // Without a body there is no inertia to use, so only the linear part, 1/mass, is returned.
    if (!body_) return mass > 0 ? 1.0f / mass : 0.0f;
    if (body_->getInvMass() == 0) return 0;
    return body_->computeImpulseDenominator(toBt(p), toBt(d.normalized()));
}

void Rigidbody::applyImpulseNow(const Vec3& j, const Vec3& p) {
    if (isKinematic) return;
    if (body_) {
        // Bullet expects the point relative to the centre of mass, in world axes.
        body_->applyImpulse(toBt(j), toBt(p) - body_->getCenterOfMassPosition());
        return;
    }
    // With no body yet, the impulse joins the sums, split into its linear part and its moment
    // about the centre of mass.
    impulse_ += j;
    angularImpulse_ += cross(p - worldCenterOfMass(), j);
}

namespace {
const ComponentRegistrar<Rigidbody> reg("Rigidbody", [](auto& t) {
    t.field("mass", &Rigidbody::mass);
    t.field("centerOfMass", &Rigidbody::centerOfMass);
    t.field("drag", &Rigidbody::drag);
    t.field("angularDrag", &Rigidbody::angularDrag);
    t.field("useGravity", &Rigidbody::useGravity);
    t.field("isKinematic", &Rigidbody::isKinematic);
    // Velocity has no single member to bind, as it lives in Bullet or in the pending field, so it
    // goes through the accessors. A value that does not convert returns false and leaves the body
    // unchanged.
    t.property(
        "velocity", [](Rigidbody& r) { return FieldTraits<Vec3>::get(r.velocity()); },
        [](Rigidbody& r, const Value& v) {
            Vec3 x;
            if (!FieldTraits<Vec3>::set(x, v)) return false;
            r.setVelocity(x);
            return true;
        });
    t.property(
        "angularVelocity", [](Rigidbody& r) { return FieldTraits<Vec3>::get(r.angularVelocity()); },
        [](Rigidbody& r, const Value& v) {
            Vec3 x;
            if (!FieldTraits<Vec3>::set(x, v)) return false;
            r.setAngularVelocity(x);
            return true;
        });
    t.property("speed", [](Rigidbody& r) { return r.velocity().length(); });
});
} // namespace

} // namespace engine
