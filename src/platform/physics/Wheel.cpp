/*
 * Registers wheels with the physics and turns their simulated state into a pose for the visual
 * model. poseFrom combines suspension travel, compression, steering and spin into a centre and
 * rotation in whatever frame it is given. getWorldPose uses it in world space, while lateUpdate
 * prefers the frame of the model's parent, where a car's own motion cancels out and an unchanged
 * pose can be reused. The registrars at the end expose the settings and read-outs by name.
 */
#include "platform/physics/Wheel.h"

#include <array>
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {
// A turn of `degrees` about the x (axis 0) or y (axis 1) axis, as Quat::euler makes a turn about one axis:
// the wheel's steering and spin, for every wheel in every frame.
Quat turnAbout(int axis, float degrees) {
    // Gives the exact identity and skips the trigonometry for a wheel that is not steered or spun.
    if (degrees == 0) return Quat::identity();
    // A quaternion holds half the angle: 90° gives h = 45°, so w and the chosen axis are both
    // about 0.707.
    const float h = degrees * kDeg2Rad * 0.5f;
    Quat q{0, 0, 0, std::cos(h)};
    (axis == 0 ? q.x : q.y) = std::sin(h);
    return q;
}
} // namespace

void Wheel::onEnable() {
    rest_ = {};
    PhysicsWorld::instance().addWheel(*this);
}
void Wheel::onDisable() {
    rest_ = {};
    PhysicsWorld::instance().removeWheel(*this);
}

bool Wheel::getGroundHit(WheelHit& hit) const {
    // Without a body the stored hit is not handed out, even if grounded_ is still set.
    if (!grounded_ || !body_) return false;
    hit = hit_;
    return true;
}

void Wheel::poseFrom(const Vec3& c, const Quat& r, Vec3& position, Quat& rotation) const {
    const Vec3 up = r * Vec3::up();
    // A negative travel becomes 0, which also keeps the bounds of the clamp below in order.
    const float travel = std::max(suspensionDistance, 0.0f);
    // center is the top of travel, so the wheel hangs below it by what is not compressed: travel
    // 0.3 and compression 0.1 put it 0.2 m down. In the air it hangs at full travel.
    const float extension = grounded_ ? travel - std::clamp(compression_, 0.0f, travel) : travel;
    position = c - up * extension;
    // The rightmost turn acts first: spin about the axle, then steering, then the strut's
    // rotation. With spin and steering swapped, the steering axis would roll with the wheel.
    rotation = (r * turnAbout(1, steerAngle) * turnAbout(0, spinAngle_)).normalized();
}

void Wheel::getWorldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    poseFrom(t.transformPoint(center), t.rotation(), position, rotation);
}

void Wheel::lateUpdate() {
    GameObject* m = model.get();
    if (!m) return;
    // Placing such a model would move the wheel itself, and the next pose would start from the
    // moved placement.
    if (m == &gameObject() || transform().isChildOf(m->transform())) {
        Log::warnOnce("wheel-model:" + gameObject().name(),
                      "A wheel's model must not be the wheel's own object or above it: " +
                          gameObject().name());
        return;
    }
    Transform& placed = m->transform();
    Vec3 p;
    Quat q;
    const Transform* frame = placed.parent();
    // Travel is in world metres, so this shortcut needs a parent of scale one. The isChildOf test
    // also guarantees that the walk up below reaches frame.
    if (frame && transform().isChildOf(*frame) && frame->lossyScale() == Vec3::one()) {
        // The model hangs from an object above the wheel (the car's root): its pose follows from the
        // placements in between, without the trip through world space and back.
        Vec3 c = center;
        Quat r = Quat::identity();
        for (const Transform* t = &transform(); t != frame; t = t->parent()) {
            // Carries the centre one level up per round: scale, rotate, then offset. A centre of
            // (0, 0.5, 0) on an unrotated, unscaled wheel at (1, 0, 2) becomes (1, 0.5, 2).
            c = t->localPosition() + t->localRotation() * scale(t->localScale(), c);
            r = t->localRotation() * r;
        }
        // These are the values poseFrom depends on. Anything new it reads must be added here, or
        // the model keeps a stale pose when only that value changes.
        const std::array<float, 12> inputs = {c.x,          c.y,
                                              c.z,          r.x,
                                              r.y,          r.z,
                                              r.w,          suspensionDistance,
                                              compression_, grounded_ ? 1.0f : 0.0f,
                                              steerAngle,   spinAngle_};
        // poseKnown_ forces the first computation, so the default pose is never taken for a real
        // one. The bitwise compare at worst recomputes needlessly, as for 0 against −0.
        if (!poseKnown_ || std::memcmp(inputs.data(), poseInputs_.data(), sizeof inputs) != 0) {
            poseFrom(c, r, posePosition_, poseRotation_);
            poseInputs_ = inputs;
            poseKnown_ = true;
        }
        p = posePosition_;
        q = poseRotation_;
        // A car at rest poses its wheels as they were: the model and what hangs from it stay unmoved.
        const Quat nq = q.normalized();
        // Compared with what the model holds now, not with the last pose written, so a model moved
        // by other code is put back even when the inputs are unchanged.
        const Vec3 lp = placed.localPosition();
        const Quat lq = placed.localRotation();
        if (std::memcmp(&lp, &p, sizeof p) != 0 || std::memcmp(&lq, &nq, sizeof nq) != 0)
            placed.setLocalPositionAndRotation(p, q);
        return;
    }
    // Reached when the model has no parent, or its parent is scaled or not above the wheel. This
    // path caches nothing and writes the model every frame.
    getWorldPose(p, q);
    placed.setPositionAndRotation(p, q);
}

namespace {
// The strings are the names under which the fields are looked up, so renaming one breaks data that
// uses it, even if the C++ member keeps its name.
const RecordRegistrar<WheelFrictionCurve> curveReg("WheelFrictionCurve", [](auto& t) {
    t.field("extremumSlip", &WheelFrictionCurve::extremumSlip);
    t.field("extremumValue", &WheelFrictionCurve::extremumValue);
    t.field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip);
    t.field("asymptoteValue", &WheelFrictionCurve::asymptoteValue);
    t.field("stiffness", &WheelFrictionCurve::stiffness);
});
const RecordRegistrar<JointSpring> springReg("JointSpring", [](auto& t) {
    t.field("spring", &JointSpring::spring);
    t.field("damper", &JointSpring::damper);
    t.field("targetPosition", &JointSpring::targetPosition);
});
const ComponentRegistrar<Wheel> reg("Wheel", [](auto& t) {
    t.field("center", &Wheel::center);
    t.field("radius", &Wheel::radius);
    t.field("mass", &Wheel::mass);
    t.field("suspensionDistance", &Wheel::suspensionDistance);
    t.field("suspensionSpring", &Wheel::suspensionSpring);
    t.field("forceAppPointDistance", &Wheel::forceAppPointDistance);
    t.field("wheelDampingRate", &Wheel::wheelDampingRate);
    t.field("antiRoll", &Wheel::antiRoll);
    t.field("forwardFriction", &Wheel::forwardFriction);
    t.field("sidewaysFriction", &Wheel::sidewaysFriction);
    t.field("motorTorque", &Wheel::motorTorque);
    t.field("brakeTorque", &Wheel::brakeTorque);
    t.field("steerAngle", &Wheel::steerAngle);
    t.field("model", &Wheel::model);
    // The read-outs are registered with a getter only, since they are results of the simulation
    // and not settings.
    t.property("rpm", [](Wheel& w) { return w.rpm(); });
    t.property("isGrounded", [](Wheel& w) { return w.isGrounded(); });
    t.property("compression", [](Wheel& w) { return w.compression(); });
    t.property("sprungMass", [](Wheel& w) { return w.sprungMass(); });
});
} // namespace

} // namespace engine
