#pragma once
// The patrol helicopter: under autopilot it patrols, locks a target among the objects with its target tags,
// chases it, lights it with its searchlight during an attack run and breaks away after each run; it keeps
// above a minimum height over the terrain. Manual controls fly it by hand with autopilot off.
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "pursuit/HelicopterRules.h"

namespace engine {
class Rigidbody;
class TerrainCollider;
} // namespace engine

namespace pursuit {

using AIState = heli::AIState;
using TargetBehavior = heli::TargetBehavior;

class FlightHelicopter : public engine::Component {
  public:
    AIState AIstate = AIState::Patrol;
    TargetBehavior targetHavior = TargetBehavior::Static;
    std::vector<std::string> TargetTag;
    engine::Ref<engine::GameObject> Target;
    float TargetDistance = 0;
    float TimeToLock = 0;         // seconds after start before a target can be locked
    float AttackDirection = 0.5f; // cosine of the attack cone
    float DistanceLock = std::numeric_limits<float>::max();
    float DistanceAttack = 300;
    float timestatetemp = 0;
    float timetolockcount = 0;
    engine::Vec3 directionTurn;
    engine::Vec3 targetpositionTemp;
    engine::Ref<engine::GameObject> MainRotor;
    engine::Ref<engine::GameObject> Spot;
    float Speed = 50;
    float SpeedMax = 60;
    float height = 0;
    float heightMin = 40;
    float RotationSpeed = 50;
    float SpeedPitch = 2, SpeedRoll = 3, SpeedYaw = 1;
    float DampingTarget = 10;
    bool AutoPilot = false;
    float MoveSpeed = 10;
    engine::Ref<engine::Rigidbody> rb;
    bool SimpleControl = false;
    bool FollowTarget = false;
    engine::Vec3 PositionTarget;
    engine::Vec3 positionTarget;
    engine::Quat mainRot;
    float roll = 0, pitch = 0, yaw = 0;
    engine::Vec2 LimitAxisControl{2, 1};
    bool FixedX = false, FixedY = false, FixedZ = false;
    float Mess = 30;
    bool DirectVelocity = true;
    float DampingVelocity = 5;

    // Manual controls.
    void AxisControl(engine::Vec2 axis);
    void TurnControl(float turn);
    void SpeedUp(float delta);
    void SpeedUp() { SpeedUp(1); }

    void start() override;
    void update() override;
    void fixedUpdate() override;

  private:
    void measureHeight();
    void stateStep(float now);
    void scan(float now);
    void attack(const engine::Vec3& p, float now);

    engine::Ref<engine::TerrainCollider> terrain_;
    std::vector<engine::GameObject*> found_;
};

} // namespace pursuit

RACEGAME_ENUM(pursuit::AIState, "Idle", "Patrol", "Chase", "Turn")
RACEGAME_ENUM(pursuit::TargetBehavior, "Static", "Moving", "Flying")
