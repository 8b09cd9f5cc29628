#pragma once
// The kit car: one component on the root of a car model with a physics body and four visual wheels. It
// generates its physical wheels, takes its role's tag, and drives under user input or under its route
// logic (traffic, car on the run, police, user car); collisions dent its body meshes.
//
// Where each part lives: set-up and registration in ISpeed.cpp, the driving step in ISpeedDriving.cpp,
// route following, rays and police in ISpeedNavigation.cpp, crash damage in ISpeedDamage.cpp. The
// arithmetic is in DrivingRules, NavigationRules and DentRules.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/math/Math.h"
#include "pursuit/Curve.h"

namespace engine {
class AudioClip;
class AudioSource;
class MeshFilter;
class ParticleSystem;
class Rigidbody;
class Wheel;
class Mesh;
} // namespace engine

namespace pursuit {

class WayRoad;

enum class ControlMode { PC = 1, AI = 2 };
enum class Type { Traffic = 0, Escape = 1, Police = 2, User = 3 };

struct PoliceSetting {
    engine::Ref<engine::GameObject> Target; // the user's car
    float distance = 0;
    engine::Ref<engine::GameObject> PoliceLights; // the light bar, shown while chasing
    float RangeChase = 150;
    bool Chase = false;
};

struct ConnectWheel {
    bool frontWheelDrive = true;
    engine::Ref<engine::GameObject> frontRight, frontLeft;
    bool backWheelDrive = true;
    engine::Ref<engine::GameObject> backRight, backLeft;
};

struct WheelSetting {
    float Radius = 0.4f;
    float Weight = 1000;   // wheel mass, kg
    float Distance = 0.2f; // suspension travel, m
};

// One ground kind, matched by the tag of the collider under a wheel.
struct HitGround {
    std::string tag = "street";
    bool grounded = false; // a rolling wheel throws particles and plays the ground sound here
    std::shared_ptr<engine::AudioClip> brakeSound, groundSound;
    engine::Color brakeColor;
};

struct CarWheels {
    std::shared_ptr<engine::PrefabAsset> brakeParticlePerfab; // per-wheel particle object, optional
    ConnectWheel wheels;
    WheelSetting setting;
    std::vector<HitGround> hitGround;
};

struct CarLights {
    engine::Ref<engine::GameObject> brakeLights, reverseLights;
};

struct CarSounds {
    engine::Ref<engine::AudioSource> StartSound, Horn, crashSound, nitro, switchGear, IdleEngine;
};

struct CarParticles {
    engine::Ref<engine::ParticleSystem> shiftParticle1, shiftParticle2;
    engine::Ref<engine::GameObject> wheelParticle1, wheelParticle2;
};

struct CarSetting {
    bool Engine = false;
    float StartTimer = 0;                      // per-frame countdown before the engine starts by itself
    engine::Ref<engine::GameObject> carSteer;  // steering-wheel model, optional
    engine::Ref<engine::GameObject> RayCenter; // origin of the obstacle rays; the car itself when empty
    float springs = 25000;
    float dampers = 1500;
    bool shifmotor = false; // boost available
    float carPowerF = 120;
    float carPowerR = -20;
    float shiftPower = 150;
    float brakePower = 8000;
    engine::Vec3 shiftCentre{0, -0.8f, 0}; // centre of mass, car frame
    float maxSteerAngle = 12;
    Curve MotorRPM{{{0, 5000}, {8000, 0}}}; // speed to idle engine speed
    float MotorRPM2 = 0;
    float idleRPM = 500;
    float shiftDownRPM = 1500;
    float shiftUpRPM = 2500;
    float stiffness = 2;
    bool automaticGear = true;
    bool rayMod = true;
    unsigned HitLayer = engine::Layers::kAll;
    float LimitBackwardSpeed = 60;
    float LimitForwardSpeed = 220;
    std::vector<float> gears{-10, 9, 6, 4.5f, 3, 2.5f}; // index 0 reverse, 1..5 forward
};

struct WaypointsSetting {
    bool FindWaypoint = true;
    engine::Ref<WayRoad> Waypoints;
    int currentWaypoint = 0;
    int Lap = 0;
    float distance = 0;
    float NextWay = 10;
    float stuck = 0;
    engine::Ref<engine::GameObject> closest;
    std::vector<engine::Ref<engine::GameObject>> waypoints2; // every object tagged "Way"
    float Dis = 0;
    engine::Vec3 WaypointPosition;
    engine::Vec3 nextWaypointPosition;
};

struct Damage {
    float maxMoveDelta = 1;
    float maxCollisionStrength = 50;
    float YforceDamp = 0.1f;
    float demolutionRange = 0.5f;
    float impactDirManipulator = 0;
    std::vector<engine::Ref<engine::MeshFilter>> optionalMeshList;
    std::vector<engine::Ref<engine::MeshFilter>> meshfilters;
    float sqrDemRange = 0;
    engine::Vec3 colPointToMe;
    float colStrength = 0;
};

struct Info {
    float speed = 0; // body speed × 2.7
    float steer = 0;
    float accel = 0; // throttle sign: 1, 0 or −1
    float carPower = 0;
    bool slow = false, brake = false, FrontRay = false, SideRaysR = false, SideRaysL = false, turbo = false,
         shift = false;
    engine::Vec3 velocity, localVel;
    int currentGear = 0;
};

struct ui {
    engine::Ref<engine::GameObject> MirrorCamera, icon;
};

struct WheelComponent {
    engine::Ref<engine::GameObject> wheel; // the visual model
    engine::Ref<engine::Wheel> collider;
    engine::Vec3 startPos;
    float rotation = 0, rotation2 = 0; // spin and steer of the model, degrees
    float maxSteer = 0;
    bool drive = false;
    float pos_y = 0; // local height of the physical wheel: the top of the model's travel
};

class ISpeed : public engine::Component {
  public:
    ISpeed();
    ~ISpeed() override;

    ControlMode controlMode = ControlMode::AI;
    Type type = Type::Traffic;
    bool Mobile = false;
    PoliceSetting Police;
    CarWheels Wheels;
    CarLights Lights;
    CarSounds Sounds;
    CarParticles Nitro;
    CarSetting Setting;
    WaypointsSetting waypoints;
    float curTorque = 100;
    float powerShift = 100;
    Damage damage;
    Info info;
    ui UI;
    float lastSpeed = -10;
    std::vector<float> efficiencyTable{0.6f,  0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f,  1.0f,
                                       1.0f,  0.95f, 0.8f, 0.7f,  0.6f, 0.5f,  0.45f, 0.4f,
                                       0.36f, 0.33f, 0.3f, 0.2f,  0.1f, 0.05f};
    float efficiencyTableStep = 250;
    float Pitch = 0, PitchDelay = 0;
    float shiftTime = 0;
    float shiftDelay = 0;
    bool NeutralGear = true;
    float motorRPM = 0;
    bool Backward = false;
    float steerAmount = 0;
    float wantedRPM = 0;
    float w_rotate = 0;
    float slip = 0, slip2 = 0;
    std::vector<engine::Ref<engine::GameObject>> Particle = std::vector<engine::Ref<engine::GameObject>>(4);
    engine::Vec3 steerCurAngle;
    engine::Ref<engine::Rigidbody> carBody;
    std::vector<WheelComponent> wheels; // front right, front left, back right, back left

    // Operations.
    WheelComponent SetWheelComponent(engine::GameObject* wheel, float maxSteer, bool drive, float pos_y);
    void ShiftUp();
    void ShiftDown();
    // One gear up or down by the gearbox's rules, with the gear sound.
    void shift(bool up);
    void FindClosestWay();
    void Navigation();
    void OnMeshForce(engine::Vec3 originPos, float force);
    void OnMeshForce(engine::Vec4 originPosAndForce) {
        OnMeshForce({originPosAndForce.x, originPosAndForce.y, originPosAndForce.z}, originPosAndForce.w);
    }

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision& c) override;
    void onCollisionStay(const engine::Collision& c) override;

    // Vertices moved by dents so far, over every dented mesh (one vertex moved twice counts twice).
    int dentedVertices() const { return dentedVertices_; }
    // False when neither axle drives: the car then never drives.
    bool anyAxleDrives() const { return Wheels.wheels.frontWheelDrive || Wheels.wheels.backWheelDrive; }

  private:
    // Driving (ISpeedDriving.cpp).
    void readUserInput();
    void driveFirstPart();
    void driveWheels(float dt, float& rpmSum, int& driven);
    void driveAfterWheels(float rpmSum, int driven);
    void engineSound();
    // `dustSize` takes the size the wheel asks of the dust particles, set once for all four wheels.
    void wheelGround(int index, WheelComponent& w, float dt, std::optional<float>& dustSize);
    // The wheel's dust and tyre-sound object, made at awake so that starting and driving allocate nothing.
    void makeWheelParticle(int index, const engine::Vec3& at);
    void setParticles(int index, bool on);
    void setWheelParticleSize(float size);
    engine::AudioSource* wheelSound(int index) const;
    // Navigation (ISpeedNavigation.cpp).
    void police();
    void obstacleRays();
    // Damage (ISpeedDamage.cpp).
    void collectDamageMeshes();

    int dentedVertices_ = 0;
    bool warnedEmptyRoute_ = false;
    std::array<engine::Ref<engine::AudioSource>, 4> particleSound_;
    std::array<engine::Ref<engine::ParticleSystem>, 4> particleSystem_;
    // The "Way" objects as FindClosestWay last found them (World::findAllWithTag's kept list; awake makes its
    // room), and the count of reflected writes when it last wrote them into waypoints2.
    std::vector<engine::GameObject*> ways_;
    uint64_t waysFound_ = 0;
    uint64_t waysListed_ = 0;
    std::vector<engine::Vec3> dentScratch_;
};

} // namespace pursuit

RACEGAME_ENUM(pursuit::ControlMode, "0", "PC", "AI")
RACEGAME_ENUM(pursuit::Type, "Traffic", "Escape", "Police", "User")
RACEGAME_RECORD(pursuit::PoliceSetting)
RACEGAME_RECORD(pursuit::ConnectWheel)
RACEGAME_RECORD(pursuit::WheelSetting)
RACEGAME_RECORD(pursuit::HitGround)
RACEGAME_RECORD(pursuit::CarWheels)
RACEGAME_RECORD(pursuit::CarLights)
RACEGAME_RECORD(pursuit::CarSounds)
RACEGAME_RECORD(pursuit::CarParticles)
RACEGAME_RECORD(pursuit::CarSetting)
RACEGAME_RECORD(pursuit::WaypointsSetting)
RACEGAME_RECORD(pursuit::Damage)
RACEGAME_RECORD(pursuit::Info)
RACEGAME_RECORD(pursuit::ui)
RACEGAME_RECORD(pursuit::WheelComponent)
