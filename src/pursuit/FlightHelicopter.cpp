/*
 * Flies a helicopter with a state machine that aims and a physics step that moves. update()
 * classifies the target's motion and advances AIstate, which sets Speed and the raw aim
 * PositionTarget; fixedUpdate() measures height and TargetDistance, eases positionTarget towards
 * that aim and steers the body. The two aim fields differ only in the case of their first letter.
 * TargetDistance flows back into the next state step. With AutoPilot off, the AxisControl and
 * TurnControl inputs steer instead.
 */
#include "pursuit/FlightHelicopter.h"

#include <algorithm>

#include "platform/core/Random.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/vehicle/TracePng.h"

namespace pursuit {

using engine::Quat;
using engine::Vec3;

namespace {
float levelTime() {
    return static_cast<float>(engine::Time::timeSinceLevelLoad());
}
// Each candidate tag starts its own search for the nearest with this best distance.
constexpr float kFreshBest = 2147483648.0f;
} // namespace

void FlightHelicopter::start() {
    mainRot = transform().rotation();
    rb.reset(gameObject().getComponent<engine::Rigidbody>());
    // The Mess field overrides whatever mass the body had.
    if (rb) rb->mass = Mess;
    terrain_.reset(engine::World::instance().findComponent<engine::TerrainCollider>());
    // Needs terrain_ to be looked up first, and gives update() a height before the first physics
    // step.
    measureHeight();
    AutoPilot = true;
    timestatetemp = 0;
    // The lock delay counts from here, so scan() cannot lock a target in the first TimeToLock
    // seconds after this.
    timetolockcount = levelTime();
    found_.reserve(16);
}

void FlightHelicopter::measureHeight() {
    const Vec3 p = transform().position();
    engine::TerrainCollider* t = terrain_.get();
    const bool active = t && t->isActiveAndEnabled();
    // The surface is sampled only when the terrain is active; otherwise heightAbove is told so and
    // gets 0 in its place.
    height = heli::heightAbove(p.y, active, active ? t->surfaceY(p) : 0);
}

void FlightHelicopter::update() {
    const float dt = engine::Time::deltaTime();
    if (MainRotor) MainRotor->transform().rotate({0, heli::kRotorSpeed * dt, 0});
    if (engine::GameObject* target = Target.get()) {
        const Vec3 now = target->transform().position();
        // Must compare before targetpositionTemp is overwritten, since that field holds the
        // target's place from the previous update.
        targetHavior = heli::classifyTargetMove(targetpositionTemp, now);
        targetpositionTemp = now;
        if (Spot) Spot->transform().lookAt(now);
    }
    // Runs last so that the Turn state sees the motion class worked out in this update.
    stateStep(levelTime());
}

// Carries out attackCheck's verdict for one position. The distance used is the shared
// TargetDistance, not one measured to p; BreakAway is the only verdict that changes AIstate.
void FlightHelicopter::attack(const Vec3& p, float now) {
    const engine::Transform& me = transform();
    switch (
        heli::attackCheck(p, me.position(), me.forward(), TargetDistance, DistanceAttack, AttackDirection)) {
    case heli::Attack::None:
        break;
    case heli::Attack::HideSpot:
        if (Spot) Spot->setActive(false);
        break;
    case heli::Attack::ShowSpot:
        if (Spot) Spot->setActive(true);
        break;
    case heli::Attack::BreakAway:
        if (Spot) Spot->setActive(true);
        directionTurn = {static_cast<float>(engine::Random::range(-1, 2)),
                         static_cast<float>(engine::Random::range(-1, 2)),
                         static_cast<float>(engine::Random::range(-1, 2))};
        AIstate = AIState::Turn;
        // Starts the turn period that stateStep() measures.
        timestatetemp = now;
        break;
    }
}

// Looks for something to lock among the tagged objects and runs the attack check on each of them,
// locked or not. A set Target bars further locks, so a lock lasts until that reference becomes
// empty.
void FlightHelicopter::scan(float now) {
    const Vec3 me = transform().position();
    for (const std::string& tag : TargetTag) {
        found_.clear();
        engine::World::instance().findAllWithTag(tag, found_);
        float best = kFreshBest;
        for (engine::GameObject* candidate : found_) {
            const Vec3 p = candidate->transform().position();
            const float d = engine::distance(p, me);
            // The random roll is drawn only after the other tests pass, so it gives an eligible
            // candidate one chance per scan.
            if (now > timetolockcount + TimeToLock && d < DistanceLock && d < best && !Target &&
                heli::lockRoll(engine::Random::range(0, 100))) {
                Target.reset(candidate);
                // A slow start: Speed rises to SpeedMax once Chase runs.
                Speed = 1;
                FollowTarget = true;
                timestatetemp = now;
                best = d;
                // TargetDistance still dates from the last physics step, before this candidate
                // became the target.
                if (TargetDistance < DistanceAttack) AIstate = AIState::Chase;
            }
            // Comes after the lock, so a BreakAway verdict replaces a Chase set just above with
            // Turn.
            attack(p, now);
        }
    }
}

void FlightHelicopter::stateStep(float now) {
    switch (AIstate) {
    case AIState::Idle:
        if (TargetDistance > DistanceAttack) {
            AIstate = AIState::Patrol;
            timestatetemp = now;
        }
        break;
    case AIState::Patrol:
        scan(now);
        break;
    case AIState::Chase:
        if (engine::GameObject* target = Target.get()) {
            Speed = SpeedMax;
            PositionTarget = target->transform().position();
            // PositionTarget is refreshed first, so a turn that starts here departs from the
            // target's current place.
            attack(PositionTarget, now);
        } else {
            // A target that has gone empty sends the machine back to scanning.
            AIstate = AIState::Patrol;
            timestatetemp = now;
        }
        break;
    case AIState::Turn:
        // Takes the vertical part out of the turn when the target is classed as Static.
        if (targetHavior == TargetBehavior::Static) directionTurn.y = 0;
        // Adds to the aim on each update, so it drifts on from its last value for as long as the
        // turn lasts.
        PositionTarget += heli::turnAimStep(transform().forward(), directionTurn, Speed);
        if (now >= timestatetemp + heli::kTurnPeriod) {
            timestatetemp = now;
            // If the target is not within DistanceAttack, another period begins with the same
            // directionTurn.
            if (TargetDistance < DistanceAttack) AIstate = AIState::Chase;
        }
        break;
    }
}

void FlightHelicopter::fixedUpdate() {
    engine::Rigidbody* body = rb.get();
    // Without a body, height and TargetDistance are not refreshed either.
    if (!body) return;
    const float dt = engine::Time::fixedDeltaTime();
    measureHeight();
    if (engine::GameObject* target = Target.get())
        TargetDistance = engine::distance(target->transform().position(), transform().position());

    engine::Transform& me = transform();
    if (!AutoPilot) {
        // mainRot is the goal rotation: the control angles are added to it every step, and the
        // body eases after it below.
        mainRot = mainRot * Quat::euler(pitch, yaw, -roll);
        if (SimpleControl) {
            Vec3 e = mainRot.eulerAngles();
            if (FixedX) e.x = 1;
            if (FixedY) e.y = 1;
            if (FixedZ) e.z = 1;
            // A fixed axis is drawn towards 1 degree gradually; at a 0.02 s step the blend is 4%
            // per step.
            mainRot = engine::slerp(mainRot, Quat::euler(e), 2 * dt);
        }
        body->setRotation(engine::slerp(body->rotation(), mainRot, dt * RotationSpeed));
    } else if (height >= heightMin) {
        // Until a first lock sets FollowTarget, a helicopter at or above heightMin is not steered
        // and only gets the velocity set below.
        if (FollowTarget) {
            body->setPosition(body->position() + Vec3::down() * (Speed * dt));
            // The clamp keeps a large DampingTarget or a long step from carrying the aim past its
            // goal.
            positionTarget =
                engine::lerp(positionTarget, PositionTarget, std::clamp(dt * DampingTarget, 0.0f, 1.0f));
            // In local axes, n.x tells how far the aim lies to the side and n.y how far up; they
            // become a small bank and pitch in the extra rotation below.
            const Vec3 n = me.inverseTransformPoint(positionTarget).normalized();
            const Vec3 look = positionTarget - body->position();
            // A direction of almost no length cannot define a rotation, so the previous goal is
            // kept.
            if (look.sqrLength() > 1e-8f) mainRot = Quat::lookRotation(look);
            Quat r = engine::slerp(body->rotation(), mainRot, dt * RotationSpeed * 0.1f);
            r = r * Quat::euler(-n.y, 0, -0.1f * n.x);
            body->setRotation(r);
            body->addRelativeForce({0, 0, std::max(0.0f, Speed * body->mass)});
        }
    } else {
        // Below heightMin, height comes before pursuit: the body climbs at Speed and backs off at
        // twice that, without steering.
        body->setPosition(body->position() + Vec3::up() * (Speed * dt) - me.forward() * (2 * Speed * dt));
    }

    // MoveSpeed settles on Speed, so the steady forward speed is twice Speed: 10 gives 20.
    Vec3 v = body->rotation() * Vec3::forward() * (Speed + MoveSpeed);
    if (!DirectVelocity) v = engine::lerp(body->velocity(), v, std::clamp(dt * DampingVelocity, 0.0f, 1.0f));
    body->setVelocity(v);
    // Turn input fades by about 2% per 0.02 s step unless TurnControl keeps adding to it.
    yaw = engine::lerp(yaw, 0.0f, dt);
    MoveSpeed = engine::lerp(MoveSpeed, Speed, dt);
}

void FlightHelicopter::AxisControl(engine::Vec2 axis) {
    const float dt = engine::Time::deltaTime();
    // Overwrites the stored y limit, which stays changed if SimpleControl is later switched off.
    if (SimpleControl) LimitAxisControl.y = LimitAxisControl.x;
    // Absolute values keep the clamp bounds in order for negative limits.
    const float lx = std::fabs(LimitAxisControl.x), ly = std::fabs(LimitAxisControl.y);
    roll = engine::lerp(roll, std::clamp(axis.x, -lx, lx) * SpeedRoll, dt);
    pitch = engine::lerp(pitch, std::clamp(axis.y, -ly, ly) * SpeedPitch, dt);
}

void FlightHelicopter::TurnControl(float turn) {
    yaw += engine::Time::deltaTime() * turn * SpeedYaw;
}

void FlightHelicopter::SpeedUp(float delta) {
    // A negative delta is ignored, so this cannot slow the craft. A delta of 1 at a 0.02 s frame
    // closes 20% of the gap to SpeedMax.
    if (delta >= 0) MoveSpeed = engine::lerp(MoveSpeed, SpeedMax, 10 * delta * engine::Time::deltaTime());
}

namespace {
using H = FlightHelicopter;
// The comma expression makes the trackType call run during static initialisation, with true as the
// stored value.
const bool traced = (engine::trace::trackType("FlightHelicopter"), true);
const engine::ComponentRegistrar<H> reg("FlightHelicopter", [](auto& t) {
    t.field("AIstate", &H::AIstate);
    t.field("targetHavior", &H::targetHavior);
    t.field("TargetTag", &H::TargetTag);
    t.field("Target", &H::Target);
    t.field("TargetDistance", &H::TargetDistance);
    t.field("TimeToLock", &H::TimeToLock);
    t.field("AttackDirection", &H::AttackDirection);
    t.field("DistanceLock", &H::DistanceLock);
    t.field("DistanceAttack", &H::DistanceAttack);
    t.field("timestatetemp", &H::timestatetemp);
    t.field("timetolockcount", &H::timetolockcount);
    t.field("directionTurn", &H::directionTurn);
    t.field("targetpositionTemp", &H::targetpositionTemp);
    t.field("MainRotor", &H::MainRotor);
    t.field("Spot", &H::Spot);
    t.field("Speed", &H::Speed);
    t.field("SpeedMax", &H::SpeedMax);
    t.field("height", &H::height);
    t.field("heightMin", &H::heightMin);
    t.field("RotationSpeed", &H::RotationSpeed);
    t.field("SpeedPitch", &H::SpeedPitch);
    t.field("SpeedRoll", &H::SpeedRoll);
    t.field("SpeedYaw", &H::SpeedYaw);
    t.field("DampingTarget", &H::DampingTarget);
    t.field("AutoPilot", &H::AutoPilot);
    t.field("MoveSpeed", &H::MoveSpeed);
    t.field("rb", &H::rb);
    t.field("SimpleControl", &H::SimpleControl);
    t.field("FollowTarget", &H::FollowTarget);
    t.field("PositionTarget", &H::PositionTarget);
    t.field("positionTarget", &H::positionTarget);
    t.field("mainRot", &H::mainRot);
    t.field("roll", &H::roll);
    t.field("pitch", &H::pitch);
    t.field("yaw", &H::yaw);
    t.field("LimitAxisControl", &H::LimitAxisControl);
    t.field("FixedX", &H::FixedX);
    t.field("FixedY", &H::FixedY);
    t.field("FixedZ", &H::FixedZ);
    t.field("Mess", &H::Mess);
    t.field("DirectVelocity", &H::DirectVelocity);
    t.field("DampingVelocity", &H::DampingVelocity);
    t.method("AxisControl", &H::AxisControl);
    t.method("TurnControl", &H::TurnControl);
    // The cast names the exact signature to register, the one taking a float.
    t.method("SpeedUp", static_cast<void (H::*)(float)>(&H::SpeedUp));
});
} // namespace

} // namespace pursuit
