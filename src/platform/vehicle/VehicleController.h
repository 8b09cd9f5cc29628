#pragma once
// The car controller of the races and the city: turns the driver's input (the player's controls or the
// computer driver on the same object) into wheel torques, brakes and steering on the car's Wheels.
//
// Fields (scene data):
//   frontWheels, rearWheels  the car's wheels; front ones steer, rear ones take the handbrake. Both empty:
//                            every Wheel under the car, split by whether it sits ahead of the centre of mass
//   drive                    "RearWheelDrive", "FrontWheelDrive" or "AllWheelDrive"
//   topSpeed                 km/h; the drive fades out above 85 % of it and the car is held back above it
//   engineTorque             N·m at the driven wheels together at full throttle (shared equally); the
//                            garage's gearbox tuning sets it (2500 to 5000)
//   brakeTorque              N·m per wheel at most; each wheel gets at most what its load can take, so
//                            full braking does not lock the wheels
//   handbrakeTorque          N·m on each rear wheel
//   reverseTopSpeed          km/h
//   maxSteerAngle            degrees at standstill; highSpeedSteerAngle at top speed
//   steerHelper              0..1: how much of each turn of the body also turns its velocity (0 plain
//                            physics, 1 the car goes where it points); the garage's steering tuning
//   downforce                N per m/s of speed, pressing the car onto the road; like the drive, the
//                            brakes and the speed governor it acts only through wheels on the ground, so a
//                            car in the air follows gravity and its drag alone
//   tractionControl          0..1: how hard the drive is cut while a driven wheel spins past the peak of
//                            its curve (0 off); the drive is also never more than the load can take
//   engineRunning            no drive torque while false; a car with its engine off that is neither held
//                            nor driven by the computer is parked: its wheels keep what others set
//   startEngineOnCreate      engineRunning becomes true when the car starts (the garage switches it off)
//   canControl               false holds the car: no throttle, full brakes (count-down, finish)
//   controlMode              "Keyboard" and "Touch" read the axes "Horizontal" and "Vertical" (the
//                            on-screen controls write the same axes) and the button "Handbrake";
//                            "Tilt" steers by the tilt sensor's x; "Computer" reads no player input
//   tiltSensitivity          steer per unit of tilt
//   steerRampTime            s from straight ahead to full lock (and back) for the player's digital
//                            steering (keys, on-screen pads)
//   steerGrip                m/s²: the player's steering lock is cut at speed to what this lateral
//                            acceleration needs (plus the tyres' slip), so a held key turns the car along
//                            the grip's limit instead of throwing it into a spin
// Player input: the axes named above, or the keys left/a, right/d, up/w and down/s while one is held.
// Read-outs: speed (km/h), throttle, brake, steer (the inputs in use, −1..1 / 0..1).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"

namespace engine {

class Wheel;
class Rigidbody;
class AiDriver;

enum class DriveType { RearWheelDrive, FrontWheelDrive, AllWheelDrive };
enum class ControlMode { Keyboard, Touch, Tilt, Computer };

// What a driver asks of the car for one physics step.
struct DriverInput {
    float steer = 0;    // −1 full left .. 1 full right
    float throttle = 0; // −1 full reverse .. 1 full forward
    float brake = 0;    // 0..1
    bool handbrake = false;
};

class VehicleController : public Component {
  public:
    std::vector<Ref<Wheel>> frontWheels;
    std::vector<Ref<Wheel>> rearWheels;
    DriveType drive = DriveType::RearWheelDrive;
    float topSpeed = 200.0f;
    float engineTorque = 2500.0f;
    float brakeTorque = 3000.0f;
    float handbrakeTorque = 5000.0f;
    float reverseTopSpeed = 40.0f;
    float maxSteerAngle = 32.0f;
    float highSpeedSteerAngle = 8.0f;
    float steerHelper = 0.3f;
    float downforce = 60.0f;
    float tractionControl = 1.0f;
    bool engineRunning = false;
    bool startEngineOnCreate = true;
    bool canControl = true;
    ControlMode controlMode = ControlMode::Keyboard;
    float tiltSensitivity = 1.5f;
    float steerRampTime = 0.2f;
    float steerGrip = 9.5f;

    // Speed of the body, km/h.
    float speed() const;
    // Signed speed along the car's forward axis, m/s.
    float forwardSpeed() const;
    const DriverInput& input() const { return applied_; }
    Rigidbody* body() const { return body_.get(); }
    // Number of wheels in use and the one at `index` (front first).
    int wheelCount() const { return static_cast<int>(wheels_.size()); }
    Wheel* wheel(int index) const;
    float wheelBase() const { return wheelBase_; }
    // Wheels touching the ground after the last physics step.
    int groundedWheels() const;
    // A push along the ground (nitro), m/s², held until changed; it acts only while wheels touch the
    // ground and never lifts the car.
    void setBoost(float acceleration) { boost_ = acceleration; }
    float boost() const { return boost_; }
    // Forgets the player's steering ramp and the steering helper's last heading (after the car was
    // put somewhere else).
    void resetInput();

    void SetEngine(bool running) { engineRunning = running; }
    void SetCanControl(bool can) { canControl = can; }
    void SetControlMode(ControlMode mode) { controlMode = mode; }

    void awake() override;
    void start() override;
    void fixedUpdate() override;

  private:
    void collectWheels();
    DriverInput readPlayer(float dt);
    void applyToWheels(const DriverInput& in, float forwardMs, bool player);
    void applySteerHelper();
    void applyBodyForces(float forwardMs);

    struct WheelSlot {
        Ref<Wheel> wheel;
        bool front = false;
        bool driven = false;
        float traction = 1.0f; // share of the drive let through, 0..1
    };
    std::vector<WheelSlot> wheels_;
    Ref<Rigidbody> body_;
    DriverInput applied_;
    float lastYaw_ = 0;
    bool hasLastYaw_ = false;
    float wheelBase_ = 2.6f;
    float playerSteer_ = 0; // the ramped steering of the player
    float boost_ = 0;
};

} // namespace engine

RACEGAME_ENUM(engine::DriveType, "RearWheelDrive", "FrontWheelDrive", "AllWheelDrive")
RACEGAME_ENUM(engine::ControlMode, "Keyboard", "Touch", "Tilt", "Computer")
