/*
 * Drives a car's physics from one DriverInput per fixed step. fixedUpdate() takes that input from
 * the computer driver, the player or neither, stores it in applied_, and then sets the wheels,
 * turns the velocity with the body and adds the body forces, in that order. These stages share
 * wheels_, a list with the front wheels first that also carries each wheel's traction share from
 * step to step. Speed settings and speed() are in km/h, while the calculations divide by 3.6 and
 * work in m/s.
 */
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Wheel.h"
#include "platform/vehicle/AiDriver.h"

namespace engine {

namespace {
// The drive fades out linearly between this fraction of the top speed and the top speed.
constexpr float kDriveFadeStart = 0.85f;
// Above the top speed the car is held back with this rate (1/s) times the excess speed.
constexpr float kGovernorRate = 2.0f;
// The brakes give each wheel this fraction of the torque its load can take at the peak of its curve.
constexpr float kBrakeGripShare = 0.95f;
// Speed below which a backwards throttle means reverse instead of braking, m/s.
constexpr float kReverseSpeed = 1.0f;
// Steering the player may use beyond what the grip-limited turn needs: the front tyres' slip, degrees.
constexpr float kPlayerSlipAllowance = 1.0f;

// −1, 0 or 1 from two keys (either name of each).
float keyPair(const char* minusA, const char* minusB, const char* plusA, const char* plusB) {
    // Opposite keys held together give 0, the same as no key, so the caller then falls back to the
    // axis.
    return (Input::key(plusA) || Input::key(plusB) ? 1.0f : 0.0f) -
           (Input::key(minusA) || Input::key(minusB) ? 1.0f : 0.0f);
}
} // namespace

void VehicleController::awake() {
    // The body has to be found before the wheels, because collectWheels() may split them by its
    // centre of mass.
    body_.reset(gameObject().getComponentInParent<Rigidbody>());
    collectWheels();
}

void VehicleController::start() {
    if (startEngineOnCreate) engineRunning = true;
    // Collected a second time so that wheel lists or a drive type set since awake() are taken in.
    collectWheels();
}

Wheel* VehicleController::wheel(int index) const {
    return index >= 0 && index < wheelCount() ? wheels_[size_t(index)].wheel.get() : nullptr;
}

// Rebuilds the slots from nothing, which also puts each traction share back to 1. The driven flags
// are worked out here, so a later change of drive has no effect on the wheels until the list is
// built again.
void VehicleController::collectWheels() {
    wheels_.clear();
    const bool front = drive != DriveType::RearWheelDrive;
    const bool rear = drive != DriveType::FrontWheelDrive;
    if (frontWheels.empty() && rearWheels.empty()) {
        std::vector<Wheel*> found;
        gameObject().getComponentsInChildren(found, true);
        Rigidbody* rb = body_.get();
        Vec3 com = rb ? rb->centerOfMass : Vec3{};
        for (Wheel* w : found) {
            // Wheel centres are compared in the car's own space, so the split does not depend on
            // where the car stands or faces. Without a body the car's origin is the dividing
            // point.
            Vec3 local = transform().inverseTransformPoint(w->transform().transformPoint(w->center));
            bool isFront = local.z > com.z;
            wheels_.push_back({Ref<Wheel>(w), isFront, isFront ? front : rear});
        }
        // Automatic discovery can find the axles in any order; the stable sort puts the front
        // wheels first and keeps the found order within each axle.
        std::stable_sort(wheels_.begin(), wheels_.end(),
                         [](const WheelSlot& a, const WheelSlot& b) { return a.front > b.front; });
    } else {
        for (auto& w : frontWheels)
            if (w) wheels_.push_back({w, true, front});
        for (auto& w : rearWheels)
            if (w) wheels_.push_back({w, false, rear});
    }
    float zf = 0, zr = 0;
    int nf = 0, nr = 0;
    for (auto& s : wheels_) {
        Wheel* w = s.wheel.get();
        float z = transform().inverseTransformPoint(w->transform().transformPoint(w->center)).z;
        if (s.front)
            zf += z, ++nf;
        else
            zr += z, ++nr;
    }
    // The distance between the mean front and mean rear positions: 1.3 and -1.3 give 2.6 m. The
    // 0.5 m floor keeps the steering limit usable, and with one axle missing the previous value
    // stays.
    if (nf > 0 && nr > 0) wheelBase_ = std::max(0.5f, zf / float(nf) - zr / float(nr));
}

float VehicleController::speed() const {
    Rigidbody* rb = body_.get();
    return rb ? rb->velocity().length() * 3.6f : 0.0f;
}

float VehicleController::forwardSpeed() const {
    Rigidbody* rb = body_.get();
    // Negative when rolling backwards. A purely sideways slide counts as 0 here, though speed()
    // includes it.
    return rb ? dot(rb->velocity(), transform().forward()) : 0.0f;
}

int VehicleController::groundedWheels() const {
    int n = 0;
    for (auto& s : wheels_)
        if (s.wheel && s.wheel->isGrounded()) ++n;
    return n;
}

void VehicleController::resetInput() {
    playerSteer_ = 0;
    // Without this, the change of heading from moving the car could be taken for a turn and
    // applied to its velocity.
    hasLastYaw_ = false;
    for (auto& s : wheels_)
        s.traction = 1.0f;
}

DriverInput VehicleController::readPlayer(float dt) {
    DriverInput in;
    // Keys pressed win over the axes (the window also writes the keys into the axes; reading one of the
    // two never counts a key twice).
    const float keyThrottle = keyPair("down", "s", "up", "w");
    const float keySteer = keyPair("left", "a", "right", "d");
    in.throttle = std::clamp(keyThrottle != 0 ? keyThrottle : Input::axis("Vertical"), -1.0f, 1.0f);
    in.handbrake = Input::button("Handbrake") || Input::key("space");
    if (controlMode == ControlMode::Tilt) {
        in.steer = std::clamp(Input::acceleration().x * tiltSensitivity, -1.0f, 1.0f);
        // Keeping the ramp level with the tilt lets a change to another control mode continue from
        // the present steering instead of an old value.
        playerSteer_ = in.steer;
    } else {
        const float wanted = std::clamp(keySteer != 0 ? keySteer : Input::axis("Horizontal"), -1.0f, 1.0f);
        // The largest change per step: 0.02 s over a ramp of 0.2 s is 0.1, so full lock takes ten
        // steps. With no ramp time, 2 spans the whole range from -1 to 1 at once.
        const float rate = steerRampTime > 0 ? dt / steerRampTime : 2.0f;
        playerSteer_ = moveTowards(playerSteer_, wanted, rate);
        in.steer = playerSteer_;
    }
    return in;
}

void VehicleController::fixedUpdate() {
    if (!body_) body_.reset(gameObject().getComponentInParent<Rigidbody>());
    Rigidbody* rb = body_.get();
    if (!rb) return;
    if (wheels_.empty()) collectWheels();
    const float dt = Time::fixedDeltaTime();
    DriverInput in;
    AiDriver* ai = gameObject().getComponent<AiDriver>();
    // An enabled AiDriver takes over whatever controlMode says. In Computer mode without one, the
    // input stays at zero and the car is left to coast.
    const bool computer = ai && ai->isActiveAndEnabled();
    const float forward = forwardSpeed();
    const bool player = !computer && controlMode != ControlMode::Computer;
    if (computer)
        in = ai->drive(*this, dt);
    else if (player)
        in = readPlayer(dt);
    // Replaces the driver's whole input, steering included. A held car also passes the parked
    // check below, so it brakes even with its engine off.
    if (!canControl) in = DriverInput{0, 0, 1, false};
    applied_ = in;
    // A parked car (engine off, nobody holding it) keeps whatever torques and brakes others gave its wheels.
    if (!engineRunning && canControl && !computer) {
        // The heading is not followed while parked, so an old one must not be compared with the
        // new one when driving resumes.
        hasLastYaw_ = false;
        return;
    }
    applyToWheels(in, forward, player);
    applySteerHelper();
    applyBodyForces(forward);
}

// Downforce, the governor and the boost, each in the share of the wheels that touch the ground: nothing
// of them acts on a car in the air.
void VehicleController::applyBodyForces(float forwardMs) {
    Rigidbody* rb = body_.get();
    const int total = wheelCount();
    int grounded = 0;
    Vec3 normal;
    for (auto& s : wheels_) {
        WheelHit hit;
        if (s.wheel && s.wheel->getGroundHit(hit)) {
            ++grounded;
            normal += hit.normal;
        }
    }
    if (grounded == 0 || total == 0) return;
    // With three of four wheels down, each force below acts at 0.75 of its full size.
    const float share = float(grounded) / float(total);
    normal = normal.normalized();
    const float speedMs = rb->velocity().length();
    // Presses against the mean contact normal rather than straight down, so on a banked road it
    // pushes into the surface. A downforce of 60 at 50 m/s gives 3000 N with all wheels down.
    if (downforce > 0) rb->addForce(normal * (-downforce * speedMs * share));
    const float top = topSpeed / 3.6f;
    // Acts on forward speed alone. As an acceleration it is independent of mass: 5 m/s too fast
    // gives 10 m/s² of holding back with all wheels down.
    if (forwardMs > top)
        rb->addForce(transform().forward() * (-(forwardMs - top) * kGovernorRate * share),
                     ForceMode::Acceleration);
    if (boost_ != 0) {
        // Laying the push in the ground plane keeps a raised nose from turning it into lift. If
        // the car points almost straight along the normal, no usable direction is left and the
        // push is skipped.
        Vec3 along = projectOnPlane(transform().forward(), normal);
        if (along.sqrLength() > 1e-4f)
            rb->addForce(along.normalized() * (boost_ * share), ForceMode::Acceleration);
    }
}

void VehicleController::applyToWheels(const DriverInput& in, float forwardMs, bool player) {
    float throttle = std::clamp(in.throttle, -1.0f, 1.0f);
    float brake = std::clamp(in.brake, 0.0f, 1.0f);
    // One pedal axis: backwards while rolling forward brakes, and the other way round.
    if (throttle < 0 && forwardMs > kReverseSpeed) {
        // Keeps the stronger of the pedal and the converted throttle: -1 at 10 m/s becomes full
        // braking with no drive. Once forward speed is down to 1 m/s, the same input drives in
        // reverse.
        brake = std::max(brake, -throttle);
        throttle = 0;
    } else if (throttle > 0 && forwardMs < -kReverseSpeed) {
        brake = std::max(brake, throttle);
        throttle = 0;
    }
    float torque = 0;
    if (engineRunning && throttle != 0) {
        float limit = (throttle > 0 ? topSpeed : reverseTopSpeed) / 3.6f;
        float along = throttle > 0 ? forwardMs : -forwardMs;
        // At 185 of 200 km/h the fraction is 0.925 and the fade 0.5. Rolling against the wanted
        // direction makes the fraction negative, which clamps to full drive; a limit of 0 gives no
        // drive. Reverse gets 60 % of the torque.
        float frac = limit > 0 ? along / limit : 1.0f;
        float fade = std::clamp((1.0f - frac) / (1.0f - kDriveFadeStart), 0.0f, 1.0f);
        torque = throttle * engineTorque * fade * (throttle < 0 ? 0.6f : 1.0f);
    }
    int driven = 0;
    for (auto& s : wheels_)
        if (s.driven && s.wheel) ++driven;
    const float top = std::max(topSpeed / 3.6f, 1.0f);
    const float speedMs = std::fabs(forwardMs);
    float steerLimit = lerp(maxSteerAngle, highSpeedSteerAngle, speedMs / top);
    if (player && steerGrip > 0 && speedMs > 1.0f) {
        // The angle whose turn needs just steerGrip at this speed, from the wheel base: 2.6 m, 9.5
        // m/s² and 30 m/s give about 1.6 degrees, so the player gets about 2.6 with the allowance.
        // The computer driver keeps the plain speed-based limit. The speed check above avoids
        // dividing by almost zero at a standstill.
        const float gripTurn = std::atan(wheelBase_ * steerGrip / (speedMs * speedMs)) * kRad2Deg;
        steerLimit = std::min(steerLimit, gripTurn + kPlayerSlipAllowance);
    }
    const float tc = std::clamp(tractionControl, 0.0f, 1.0f);
    for (auto& s : wheels_) {
        Wheel* w = s.wheel.get();
        if (!w) continue;
        // The share is fixed by the number of driven wheels, so one that leaves the ground does
        // not pass its part to the others.
        float drive = s.driven && driven > 0 ? torque / float(driven) : 0.0f;
        float bt = brakeTorque;
        WheelHit hit;
        if (w->getGroundHit(hit)) {
            // What the tyre can pass on at the peak of its curve under its present load.
            const float surface = hit.collider ? std::clamp(hit.collider->tyreGrip, 0.0f, 2.0f) : 1.0f;
            // Peak friction times load is a force, and the radius makes it a torque. With a
            // friction factor of 1, 4000 N on a 0.33 m wheel gives 1320 N·m, so the brake is held
            // to 1254 even if brakeTorque is 3000.
            float grip = w->forwardFriction.extremumValue * w->forwardFriction.stiffness * surface *
                         hit.force * w->radius;
            bt = std::min(bt, kBrakeGripShare * grip);
            if (tc > 0 && drive != 0) {
                // Slip past the peak counts as wheelspin only when its sign is opposite to the
                // drive's, so sliding the other way does not cut the engine.
                bool spinning = std::fabs(hit.forwardSlip) > w->forwardFriction.extremumSlip &&
                                hit.forwardSlip * drive < 0;
                // Cuts fast and recovers slowly: at full control the share halves each spinning
                // step, 1 to 0.5 to 0.25, then regains 0.1 per step. The grip cap below also
                // applies only with traction control on.
                s.traction = spinning ? s.traction * (1.0f - 0.5f * tc) : std::min(1.0f, s.traction + 0.1f);
                float cap = kBrakeGripShare * grip;
                drive = std::clamp(drive * s.traction, -cap, cap);
            }
        } else {
            // A wheel in the air forgets earlier cuts and lands with its full share.
            s.traction = 1.0f;
        }
        w->motorTorque = drive;
        w->brakeTorque = brake * bt;
        // Takes the stronger of the two brakes. Unlike the foot brake, this torque is not limited
        // by grip, so it can lock the rear wheels.
        if (in.handbrake && !s.front) w->brakeTorque = std::max(w->brakeTorque, handbrakeTorque);
        if (s.front) w->steerAngle = std::clamp(in.steer, -1.0f, 1.0f) * steerLimit;
    }
}

void VehicleController::applySteerHelper() {
    Rigidbody* rb = body_.get();
    // A single wheel off the ground suspends the help. After landing, the first step only records
    // the heading, so the rotation made in flight is not applied to the velocity in one go.
    for (auto& s : wheels_)
        if (s.wheel && !s.wheel->isGrounded()) {
            hasLastYaw_ = false; // no help in the air
            return;
        }
    const Vec3 f = transform().forward();
    const float yaw = std::atan2(f.x, f.z) * kRad2Deg;
    if (hasLastYaw_ && steerHelper > 0) {
        float turn = deltaAngle(lastYaw_, yaw);
        // A turn of 10 degrees or more in one step is treated as a jump, not steering, and leaves
        // the velocity alone.
        if (std::fabs(turn) < 10.0f) {
            Vec3 v = rb->velocity();
            // Rotates the velocity about the vertical without changing its length: a 2 degree turn
            // with a helper of 0.3 moves it by 0.6 degrees.
            rb->setVelocity(Quat::angleAxis(turn * std::clamp(steerHelper, 0.0f, 1.0f), Vec3::up()) * v);
        }
    }
    lastYaw_ = yaw;
    hasLastYaw_ = true;
}

namespace {
const ComponentRegistrar<VehicleController> reg("VehicleController", [](auto& t) {
    t.field("frontWheels", &VehicleController::frontWheels);
    t.field("rearWheels", &VehicleController::rearWheels);
    t.field("drive", &VehicleController::drive);
    t.field("topSpeed", &VehicleController::topSpeed);
    t.field("engineTorque", &VehicleController::engineTorque);
    t.field("brakeTorque", &VehicleController::brakeTorque);
    t.field("handbrakeTorque", &VehicleController::handbrakeTorque);
    t.field("reverseTopSpeed", &VehicleController::reverseTopSpeed);
    t.field("maxSteerAngle", &VehicleController::maxSteerAngle);
    t.field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle);
    t.field("steerHelper", &VehicleController::steerHelper);
    t.field("downforce", &VehicleController::downforce);
    t.field("tractionControl", &VehicleController::tractionControl);
    t.field("engineRunning", &VehicleController::engineRunning);
    t.field("startEngineOnCreate", &VehicleController::startEngineOnCreate);
    t.field("canControl", &VehicleController::canControl);
    t.field("controlMode", &VehicleController::controlMode);
    t.field("tiltSensitivity", &VehicleController::tiltSensitivity);
    t.field("steerRampTime", &VehicleController::steerRampTime);
    t.field("steerGrip", &VehicleController::steerGrip);
    t.property("groundedWheels", [](VehicleController& c) { return c.groundedWheels(); });
    t.property("boost", [](VehicleController& c) { return c.boost(); });
    t.property("speed", [](VehicleController& c) { return c.speed(); });
    // The three input read-outs give what the driver asked for, before applyToWheels() turns an
    // opposing throttle into braking; throttle can read -1 while the car is only slowing down.
    t.property("throttle", [](VehicleController& c) { return c.input().throttle; });
    t.property("brake", [](VehicleController& c) { return c.input().brake; });
    t.property("steer", [](VehicleController& c) { return c.input().steer; });
    t.method("SetEngine", &VehicleController::SetEngine);
    t.method("SetCanControl", &VehicleController::SetCanControl);
    t.method("SetControlMode", &VehicleController::SetControlMode);
});
} // namespace

} // namespace engine
