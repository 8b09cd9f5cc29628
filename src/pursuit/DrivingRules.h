#pragma once
// The arithmetic of the kit car's driving step (engine start, gearbox, engine speed, grip, boost, drive
// torque, steering lock, engine sound), as pure functions over plain values so that tables of cases can
// test them without a scene. ISpeed feeds them its fields every frame and physics step.
#include <span>

namespace pursuit::driving {

// Engine speed never rises above this in one step; past it, it is cut back to kRpmCutTo.
constexpr float kRpmCut = 5500.0f;
constexpr float kRpmCutTo = 5200.0f;
// Amount the start timer loses per rendered frame (not per second).
constexpr float kStartTimerPerFrame = 0.01f;

// The per-frame start countdown. Returns true in the frame the engine starts (engine then true, timer 0).
bool tickStartTimer(bool& engine, float& startTimer);

enum class GearChange { None, Up, Down };

// The automatic gearbox's rule for one physics step; the first matching rule wins.
GearChange automaticGear(int currentGear, float accel, float speed, float motorRPM, float shiftUpRPM,
                         float shiftDownRPM, bool brake);

// Gearbox state changed by ShiftUp and ShiftDown.
struct Gearbox {
    int currentGear = 0;
    bool neutral = true;
    float shiftDelay = 0; // level time before which no change happens
    float shiftTime = 0;  // gear-change sound timer
};

// ShiftUp / ShiftDown at level time `now`; `gearCount` is the number of ratios. False when nothing
// changed (too early, or already at the end of the sequence); the caller plays the gear sound on true.
// Manual order: reverse (gear 0), neutral (gear 0 in neutral), 1, 2, ... .
bool shiftUp(Gearbox& g, int gearCount, bool automatic, float now);
bool shiftDown(Gearbox& g, int gearCount, bool automatic, float now);

// Engine speed after one step from the average wheel rpm of the driven wheels and the gear ratio,
// including the cut from above kRpmCut to kRpmCutTo.
float nextMotorRpm(float motorRPM, float averageWheelRpm, float gearRatio);

// Efficiency table entry for an engine speed; entry i covers speeds from step·i. An empty table or a
// step that is not positive gives 1 (the engine then pulls with its plain demand).
float efficiency(std::span<const float> table, float step, float motorRPM);

// The gear ratio at `gear`, or 0 for an empty ratio list; the index is clamped into the list.
float gearRatio(std::span<const float> gears, int gear);

// Steer angle of a wheel: steer × maxSteer divided by clamp(speed / maxSteerAngle, 1, maxSteerAngle), so the
// lock shrinks with speed, and never past the wheel's own lock ±maxSteer (the computer's steering value
// reaches ±maxSteerAngle, which would turn the wheels round). A maxSteerAngle not above 1 divides by 1.
float steerLock(float steer, float maxSteer, float speed, float maxSteerAngle);
// An angle held within ±maxSteer.
float clampToLock(float angle, float maxSteer);

// What the brake-and-grip rule did to one wheel.
enum class WheelBrake {
    Braked,    // brake torque := brakePower, wanted rpm 0, the wheel model keeps its saved spin
    Untouched, // a front wheel under a plain brake: nothing changes
    Free,      // brake torque := freeBrakeTorque, the spin angle is saved
};
struct BrakeResult {
    WheelBrake kind = WheelBrake::Free;
    float brakeTorque = 0; // for Braked and Free
};
// Brakes and grip loss of one wheel; updates `slip`.
BrakeResult brakeAndGrip(bool brake, float accel, bool backWheel, bool neutral, float speed, float steer,
                         float brakePower, float& slip);

// Tyre-grip stiffness for the current slip reducers; never infinite or negative.
float gripStiffness(float stiffness, float slip, float slip2);

// The boost rule, run once per wheel (so its two branches alternate while the conditions hold).
struct Boost {
    bool shift = false;
    bool shifmotor = false;
    float powerShift = 100;
    float curTorque = 100;
};
struct BoostInputs {
    int currentGear = 0;
    float speed = 0;
    float steer = 0;
    bool brake = false;
    float carPower = 0;
    float shiftPower = 150;
    float dt = 0.02f;
};
// True when the boosting branch ran (the nitro sound and flames rise), false for the resting branch.
bool boostStep(Boost& b, const BoostInputs& in);

// Motor torque of a driven wheel, and whether the speed limit braked it instead.
struct DriveTorque {
    float motorTorque = 0;
    bool limitBrake = false; // brake torque := kLimitBrakeTorque
};
constexpr float kLimitBrakeTorque = 2000.0f;
struct DriveInputs {
    float wheelRpm = 0;
    float wantedRPM = 0;
    bool brake = false;
    float accel = 0;
    bool neutral = false;
    float speed = 0;
    int currentGear = 0;
    float limitForward = 220;
    float limitBackward = 60;
    float demand = 0;
    float previousMotorTorque = 0;
};
DriveTorque driveTorque(const DriveInputs& in);

// Engine-sound pitch: clamp((motorRPM − idleRPM) / (shiftUpRPM − idleRPM) + 1.5, 1, 3); 1 when the span is 0.
float enginePitch(float motorRPM, float idleRPM, float shiftUpRPM);

// Visual wheel height under suspension: clamp(localY − (heightAboveContact − radius), −10, topY), where
// heightAboveContact is the model's height above the contact point along the car's up axis.
float wheelModelHeight(float localY, float heightAboveContact, float radius, float topY);

// Spin angle of the wheel model after dt at `rpm`, wrapped into [0, 360).
float spinAngle(float angle, float rpm, float dt);

} // namespace pursuit::driving
