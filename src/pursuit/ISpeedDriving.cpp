// The kit car's driving step: engine start every frame; every physics step the demands, gearbox, wheels
// (brakes, grip, boost, models, dust and tyre sounds), drive torque, steering and engine sound.
#include <cmath>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Wheel.h"
#include "platform/render/AudioSource.h"
#include "platform/render/ParticleSystem.h"
#include "pursuit/DrivingRules.h"
#include "pursuit/ISpeed.h"

namespace pursuit {

using engine::AudioSource;
using engine::Input;
using engine::ParticleSystem;
using engine::Vec3;
namespace rules = driving;

namespace {
// The speed read-out is the body's speed in m/s times this.
constexpr float kSpeedFactor = 2.7f;
// Downward push on the body per wheel in the air, N.
constexpr float kAirborneForce = 5000;

// Compares with the object's own flag first, so calling this every physics step costs a call to
// setActive just when the state changes. An empty reference is ignored.
void setActive(const engine::Ref<engine::GameObject>& o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}

// Gives null both for an empty reference and for an object with no particle system, so callers
// need a single check.
ParticleSystem* particlesOf(const engine::Ref<engine::GameObject>& o) {
    return o ? o->getComponentInChildren<ParticleSystem>(true) : nullptr;
}
} // namespace

// Runs per frame and prepares what the physics step consumes: idle speed, the engine-off brake,
// the police and ray results. Nothing here applies force or torque directly.
void ISpeed::update() {
    if (rules::tickStartTimer(Setting.Engine, Setting.StartTimer))
        if (Sounds.IdleEngine) Sounds.IdleEngine->mute = false;
    // The idle speed follows the speed read-out, so a value configured in idleRPM is replaced on
    // the first frame. driveWheels() and engineSound() both read the result.
    Setting.MotorRPM2 = Setting.MotorRPM.evaluate(info.speed);
    Setting.idleRPM = Setting.MotorRPM2;
    // With the engine off, driveFirstPart() skips both Navigation() and readUserInput(), so this
    // is what holds the car on its brakes. An active turbo flag exempts it.
    if (!Setting.Engine && !info.turbo) {
        info.brake = true;
        info.carPower = 0;
    }
    police();
    // Without a route or a closest object the distance keeps its last value.
    if (waypoints.Waypoints && waypoints.closest)
        waypoints.distance =
            engine::distance(waypoints.closest->transform().position(), transform().position());
    obstacleRays();
}

// The order is fixed. The first part settles speed, gear, steer and accel; the wheel pass uses
// them and sums wheel speeds; torque needs the complete sum, so it takes a second pass; the sound
// reads the new motorRPM.
void ISpeed::fixedUpdate() {
    engine::Rigidbody* body = carBody.get();
    if (!body) return;
    const float dt = engine::Time::fixedDeltaTime();
    driveFirstPart();
    float rpmSum = 0;
    int driven = 0;
    driveWheels(dt, rpmSum, driven);
    driveAfterWheels(rpmSum, driven);
    engineSound();
}

// Called after Navigation(), so in PC mode its power and brake values replace the route logic's.
// With no driven axle it clears the boost request and leaves steering, power and brake as they
// were.
void ISpeed::readUserInput() {
    info.shift = false;
    if (!anyAxleDrives()) return;
    const float horizontal = Input::axis("Horizontal");
    const float vertical = Input::axis("Vertical");
    // With an axis between -1 and 1 the target lies between -5 and 5. The step limit of 10 spans
    // that whole range, so the demand is reached in one call.
    info.steer = engine::moveTowards(info.steer, 5 * horizontal, 10);
    info.carPower = 100 * vertical;
    // Pulling back means braking above a read-out of 10, about 3.7 m/s, and asks for reverse power
    // below it.
    info.brake = Input::button("Jump") || (vertical < 0 && info.speed > 10);
    // This asks for boost, not for a gear. On mobile it is true just when the button goes down,
    // while the shift keys keep it true as long as they are held.
    info.shift = Mobile ? Input::buttonDown("Jump") : (Input::key("left shift") || Input::key("right shift"));
}

// Turns body motion and driver demands into the step's inputs. Speed must come first, as
// navigation, user input and the gearbox all read it.
void ISpeed::driveFirstPart() {
    engine::Rigidbody& body = *carBody;
    info.velocity = body.velocity();
    info.speed = info.velocity.length() * kSpeedFactor;
    info.localVel = transform().inverseTransformDirection(info.velocity);

    if (info.localVel.z > 0) {
        if (Input::axis("Vertical") < 0) info.brake = true;
    } else {
        setActive(Lights.reverseLights, info.carPower < -0.1f);
    }
    if (Setting.Engine) Navigation();
    // A drop of more than 10 within one step is taken as an impact and loosens the grip: falling
    // from 90 to 70 sets slip to 90 / 15 = 6. The initial lastSpeed of -10 keeps the first step
    // from triggering it. lastSpeed must be updated after this test.
    if (info.speed < lastSpeed - 10 && slip < 10) slip = lastSpeed / 15;
    lastSpeed = info.speed;
    if (controlMode == ControlMode::PC && Setting.Engine) readUserInput();
    // Fades by 0.1 per physics step. While it is above 2, driveAfterWheels() turns the wheels
    // slowly; from 3 that takes about ten steps.
    if (slip2 != 0) slip2 = engine::moveTowards(slip2, 0.0f, 0.1f);
    body.centerOfMass = Setting.shiftCentre;

    info.accel = 1;
    // Eases toward steerAmount by at most 0.07 per step, so going from 0 to 1 takes 15 steps. For
    // a user's car this runs after the input was read and pulls the demand slightly back.
    info.steer = engine::moveTowards(info.steer, steerAmount, 0.07f);
    if (!anyAxleDrives()) info.accel = 0;
    if (Setting.carSteer)
        Setting.carSteer->transform().setLocalEulerAngles(
            {steerCurAngle.x, steerCurAngle.y, steerCurAngle.z - 5 * info.steer});

    // The gearbox sees accel as 1 or 0 here, because the sign for reverse is applied further down,
    // and it sees the motorRPM of the previous step.
    if (Setting.automaticGear) {
        switch (rules::automaticGear(info.currentGear, info.accel, info.speed, motorRPM, Setting.shiftUpRPM,
                                     Setting.shiftDownRPM, info.brake)) {
        case rules::GearChange::Up:
            ShiftUp();
            break;
        case rules::GearChange::Down:
            ShiftDown();
            break;
        case rules::GearChange::None:
            break;
        }
    }
    // Backward latches once the car is almost at rest and is cleared by any gear but 0. In gear 0
    // with it set, accel becomes -1 below the reverse limit: a gears[0] of -10 gives -10 * -10 =
    // 100.
    if (info.speed < 1) Backward = true;
    if (info.currentGear != 0) {
        Backward = false;
    } else if (Backward && !Setting.gears.empty() && info.speed < -10 * Setting.gears[0]) {
        info.accel = -info.accel;
    }
    setActive(Lights.brakeLights, info.brake);
    // A smoothed target: with accel held at 1 it climbs from 0 to 0.5, then 0.95 times kRpmCut,
    // and levels off at 5 times it. Braking a wheel resets it to 0.
    wantedRPM = 0.9f * wantedRPM + 0.5f * rules::kRpmCut * info.accel;
}

// Handles each wheel's brake, grip, model and ground effects, and returns the summed rpm and the
// number of driven wheels. The boost state is worked on in a local copy.
void ISpeed::driveWheels(float dt, float& rpmSum, int& driven) {
    rules::Boost boost{info.shift, Setting.shifmotor, powerShift, curTorque};
    rules::BoostInputs boostIn;
    boostIn.currentGear = info.currentGear;
    boostIn.speed = info.speed;
    boostIn.steer = info.steer;
    boostIn.brake = info.brake;
    boostIn.carPower = info.carPower;
    boostIn.shiftPower = Setting.shiftPower;
    boostIn.dt = dt;
    std::optional<float> dustSize;

    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelComponent& w = wheels[i];
        engine::Wheel* c = w.collider.get();
        if (!c) continue;
        const bool back = i >= 2;
        // In neutral, or when braking in gear 0 or 1, a driven wheel counts with the idle speed
        // instead of its own, so slowed wheels do not drag the engine speed down.
        if (w.drive) {
            if (NeutralGear || (info.brake && info.currentGear <= 1))
                rpmSum += Setting.idleRPM * info.accel;
            else
                rpmSum += c->rpm();
            ++driven;
        }

        // A result that is neither Braked nor Free leaves the brake torque and the model's spin as
        // they were.
        rules::BrakeResult br = rules::brakeAndGrip(info.brake, info.accel, back, NeutralGear, info.speed,
                                                    info.steer, Setting.brakePower, slip);
        if (br.kind == rules::WheelBrake::Braked) {
            wantedRPM = 0;
            c->brakeTorque = br.brakeTorque;
            // w_rotate is one value for the whole car: a free wheel stores its spin angle in it
            // and a braked wheel takes that angle over, which holds its model back.
            w.rotation = w_rotate;
        } else if (br.kind == rules::WheelBrake::Free) {
            c->brakeTorque = br.brakeTorque;
            w_rotate = w.rotation;
        }

        const float grip = rules::gripStiffness(Setting.stiffness, slip, slip2);
        c->forwardFriction.asymptoteValue = 5000;
        c->forwardFriction.extremumSlip = 2;
        c->forwardFriction.asymptoteSlip = 20;
        c->forwardFriction.stiffness = grip;
        c->sidewaysFriction.stiffness = grip;
        // Widens with steering in either direction: a steer of -5 gives 5.2. The added 0.2 keeps
        // it above zero when driving straight.
        c->sidewaysFriction.extremumSlip = std::fabs(info.steer) + 0.2f;

        boostIn.carPower = info.carPower;
        // Called once per wheel with a collider, up to four times a step, each call continuing
        // from the state the previous one left. The sound and particle fades below advance as
        // often.
        const bool boosting = rules::boostStep(boost, boostIn);
        if (AudioSource* nitro = Sounds.nitro.get()) {
            if (boosting) {
                nitro->volume = engine::lerp(nitro->volume, 0.5f, 10 * dt);
                if (!nitro->isPlaying()) nitro->play();
            } else {
                // moveTowards lands exactly on 0, which the test for stopping the sound needs; a
                // lerp would merely approach it.
                nitro->volume = engine::moveTowards(nitro->volume, 0.0f, 2 * dt);
                if (nitro->volume == 0 && nitro->isPlaying()) nitro->stop();
            }
        }
        const float rateTarget = boosting && boost.powerShift > 0 ? 50.0f : 0.0f;
        for (auto* p : {Nitro.shiftParticle1.get(), Nitro.shiftParticle2.get()})
            if (p) p->emissionRate = engine::lerp(p->emissionRate, rateTarget, 10 * dt);

        if (engine::GameObject* model = w.wheel.get()) {
            // The steer angle is the one set in the previous step, as driveAfterWheels() runs
            // later. The model closes a tenth of the gap each step, so it turns smoothly.
            w.rotation = rules::spinAngle(w.rotation, c->rpm(), dt);
            w.rotation2 = engine::lerp(w.rotation2, c->steerAngle, 0.1f);
            model->transform().setLocalEulerAngles({w.rotation, w.rotation2, 0});
        }
        wheelGround(static_cast<int>(i), w, dt, dustSize);
    }
    // The wheels may each ask for a size; the last asked for is the one that stays.
    if (dustSize) setWheelParticleSize(*dustSize);
    // The boost state goes back to the car after the last wheel, so curTorque is current when
    // driveAfterWheels() computes the drive demand.
    info.shift = boost.shift;
    Setting.shifmotor = boost.shifmotor;
    powerShift = boost.powerShift;
    curTorque = boost.curTorque;
}

AudioSource* ISpeed::wheelSound(int index) const {
    return particleSound_[static_cast<size_t>(index)].get();
}

// Switching off stops emission without stopping the system, so particles already in the air live
// out their time. The index must be 0 to 3.
void ISpeed::setParticles(int index, bool on) {
    if (ParticleSystem* p = particleSystem_[static_cast<size_t>(index)].get()) {
        p->emissionEnabled = on;
        if (on && !p->isPlaying()) p->play();
    }
}

void ISpeed::setWheelParticleSize(float size) {
    for (auto* o : {&Nitro.wheelParticle1, &Nitro.wheelParticle2})
        if (ParticleSystem* p = particlesOf(*o)) p->startSize = size;
}

// The caller must have checked that the prefab is set, as it is dereferenced here. If no object
// results, the slot stays empty and wheelGround() tries again on a later grounded step.
void ISpeed::makeWheelParticle(int index, const Vec3& at) {
    engine::GameObject* o = engine::World::instance().instantiate(*Wheels.brakeParticlePerfab, at,
                                                                  engine::Quat::identity(), &transform());
    if (!o) return;
    o->setName("WheelParticle");
    AudioSource* s = o->getComponent<AudioSource>();
    if (!s) s = o->addComponent<AudioSource>();
    s->maxDistance = 50;
    s->spatialBlend = 1;
    s->dopplerLevel = 5;
    s->rolloffMode = engine::AudioRolloffMode::Custom;
    // The three per-wheel slots are filled together under one index, so the step can reach sound
    // and particles without searching the object.
    Particle[static_cast<size_t>(index)].reset(o);
    particleSound_[static_cast<size_t>(index)].reset(s);
    particleSystem_[static_cast<size_t>(index)].reset(o->getComponentInChildren<ParticleSystem>(true));
}

void ISpeed::wheelGround(int index, WheelComponent& w, float dt, std::optional<float>& dustSize) {
    engine::Wheel& c = *w.collider;
    engine::GameObject* model = w.wheel.get();
    engine::Ref<engine::GameObject>& particle = Particle[static_cast<size_t>(index)];
    const bool back = index >= 2;
    engine::WheelHit hit;
    if (!c.getGroundHit(hit)) {
        if (particle) {
            setParticles(index, false);
            if (info.carPower < 0) dustSize = info.speed;
        }
        // Applied for each airborne wheel, so a car with all four off the ground is pushed down
        // with 20000 N.
        carBody->addForce(Vec3::down() * kAirborneForce);
        if (model) {
            Vec3 p = model->transform().localPosition();
            // The model hangs at full suspension travel: a mount height of 0.5 with a travel of
            // 0.2 puts it at 0.3.
            p.y = w.startPos.y - Wheels.setting.Distance;
            model->transform().setLocalPosition(p);
        }
        return;
    }

    if (Wheels.brakeParticlePerfab) {
        if (!particle)
            makeWheelParticle(index, model ? model->transform().position() : c.transform().position());
        AudioSource* sound = wheelSound(index);
        const float sideSlip = std::fabs(hit.sidewaysSlip);
        bool grounded = false;
        static const std::string kNoTag;
        const std::string& groundTag = hit.collider ? hit.collider->gameObject().tag() : kNoTag;
        // The loop does not stop at a match, so if two entries share a tag the later one decides
        // the colours, the clip and the grounded flag.
        for (const HitGround& g : Wheels.hitGround) {
            if (g.tag != groundTag) continue;
            grounded = g.grounded;
            if (ParticleSystem* p = particleSystem_[static_cast<size_t>(index)].get())
                p->startColor = g.brakeColor;
            if (g.grounded && info.carPower < -1)
                for (auto* o : {&Nitro.wheelParticle1, &Nitro.wheelParticle2})
                    if (ParticleSystem* p = particlesOf(*o)) p->startColor = g.brakeColor;
            if (!sound) continue;
            if ((info.brake || sideSlip > 0.5f) && info.speed > 1) {
                // A near-silent start value. The branches below run in the same step and raise it
                // where the wheel is to be heard, for example to 0.2 for a braking back wheel.
                sound->volume = 0.01f;
                sound->clip = g.brakeSound;
            } else if (sound->clip != g.groundSound && !sound->isPlaying()) {
                // The ground clip returns once the source has fallen silent, so a brake sound is
                // not cut off.
                sound->clip = g.groundSound;
            }
        }
        // Rolling on a dusty ground comes first, then skidding, then fading out. At speed 20 on a
        // grounded kind without brake the dust is on at volume 0.25; at speed 4 without slip the
        // sound fades.
        if (grounded && info.speed > 5 && !info.brake) {
            setParticles(index, true);
            if (info.carPower < 0) dustSize = info.speed;
            if (sound) {
                sound->volume = 0.25f;
                if (!sound->isPlaying()) sound->play();
            }
        } else if ((info.brake || sideSlip > 0.6f) && info.speed > 1) {
            // Driving forward, front wheels leave no skid dust; with accel negative, all four may.
            if (info.accel < 0 || back) {
                if (sound && !sound->isPlaying()) sound->play();
                setParticles(index, true);
                if (sound) sound->volume = 0.2f;
                if (info.carPower < 0) dustSize = info.speed;
            }
        } else {
            dustSize = 0.0f;
            setParticles(index, false);
            if (sound) sound->volume = engine::lerp(sound->volume, 0.0f, 10 * dt);
        }
    }

    if (model) {
        engine::Transform& car = transform();
        const float scaleX = car.localScale().x;
        // Dividing by the car's scale turns a world distance into local units, the ones
        // localPosition uses: at scale 2 a gap of 0.8 becomes 0.4. A scale of 0 skips the
        // division.
        const Vec3 up = scaleX != 0 ? car.up() / scaleX : car.up();
        const float above = engine::dot(model->transform().position() - hit.point, up);
        Vec3 p = model->transform().localPosition();
        p.y = rules::wheelModelHeight(p.y, above, c.radius, w.pos_y);
        model->transform().setLocalPosition(p);
    }
}

void ISpeed::driveAfterWheels(float rpmSum, int driven) {
    // With one driven wheel the sum is already the average, and with none it is 0, so nothing is
    // divided by zero.
    const float average = driven >= 2 ? rpmSum / static_cast<float>(driven) : rpmSum;
    const float ratio = rules::gearRatio(Setting.gears, info.currentGear);
    motorRPM = rules::nextMotorRpm(motorRPM, average, ratio);
    // Computed once, so all driven wheels start from the same demand and differ just by their own
    // rpm and previous torque.
    const float demand =
        curTorque * ratio * rules::efficiency(efficiencyTable, efficiencyTableStep, motorRPM);

    for (WheelComponent& w : wheels) {
        engine::Wheel* c = w.collider.get();
        if (!c) continue;
        if (w.drive) {
            rules::DriveInputs in;
            in.wheelRpm = c->rpm();
            in.wantedRPM = wantedRPM;
            in.brake = info.brake;
            in.accel = info.accel;
            in.neutral = NeutralGear;
            in.speed = info.speed;
            in.currentGear = info.currentGear;
            in.limitForward = Setting.LimitForwardSpeed;
            in.limitBackward = Setting.LimitBackwardSpeed;
            in.demand = demand;
            in.previousMotorTorque = c->motorTorque;
            rules::DriveTorque t = rules::driveTorque(in);
            // A NaN or infinite torque would spread into the body's motion through the physics, so
            // it is replaced by 0.
            c->motorTorque = std::isfinite(t.motorTorque) ? t.motorTorque : 0;
            // Overrides the brake torque that driveWheels() chose earlier in this step, so this
            // pass must stay the later one.
            if (t.limitBrake) c->brakeTorque = rules::kLimitBrakeTorque;
        }
        // While braking or sliding, the wheel moves 2% of the remaining way per step: toward 12
        // degrees from 0 it goes to 0.24, then about 0.48. Otherwise the angle is set at once,
        // with speed taken into account.
        if (info.brake || slip2 > 2)
            c->steerAngle =
                engine::lerp(c->steerAngle, rules::clampToLock(info.steer * w.maxSteer, w.maxSteer), 0.02f);
        else
            c->steerAngle = rules::steerLock(info.steer, w.maxSteer, info.speed, Setting.maxSteerAngle);
    }
}

void ISpeed::engineSound() {
    AudioSource* idle = Sounds.IdleEngine.get();
    if (idle) idle->mute = !Setting.Engine;
    // The pitch is frozen while braking and follows the engine speed again afterwards.
    if (!info.brake) Pitch = rules::enginePitch(motorRPM, Setting.idleRPM, Setting.shiftUpRPM);
    // Counted down before the early return, so gear-change timing works for a car without an idle
    // sound too.
    shiftTime = engine::moveTowards(shiftTime, 0.0f, 0.1f);
    if (!idle) return;
    if (Pitch == 1) {
        idle->volume = engine::lerp(idle->volume, 0.05f, 0.5f) * 0.5f;
    } else {
        // PitchDelay holds the pitch of the last step handled here, so the first test means a
        // rising pitch. The volume is held while shiftTime is still running after a gear change.
        if ((Pitch > PitchDelay || info.accel > 0) && shiftTime == 0)
            idle->volume = engine::lerp(idle->volume, 0.05f, 0.5f) * 0.5f;
        idle->pitch = 0.5f * Pitch;
        PitchDelay = Pitch;
    }
}

void ISpeed::ShiftUp() {
    shift(true);
}

void ISpeed::ShiftDown() {
    shift(false);
}

// The rules work on a copy of the gearbox state. A refused change returns before anything is
// written back, so it leaves gear, timers and sound untouched.
void ISpeed::shift(bool up) {
    rules::Gearbox g{info.currentGear, NeutralGear, shiftDelay, shiftTime};
    const int gears = static_cast<int>(Setting.gears.size());
    const float now = static_cast<float>(engine::Time::timeSinceLevelLoad());
    if (!(up ? rules::shiftUp(g, gears, Setting.automaticGear, now)
             : rules::shiftDown(g, gears, Setting.automaticGear, now)))
        return;
    if (AudioSource* s = Sounds.switchGear.get(); s && !s->isPlaying()) s->play();
    info.currentGear = g.currentGear;
    NeutralGear = g.neutral;
    shiftDelay = g.shiftDelay;
    shiftTime = g.shiftTime;
}

} // namespace pursuit
