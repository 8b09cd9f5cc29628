#pragma once
// The computer driver: once enabled, drives the VehicleController on its object around a WaypointRoute
// at racing speed. Steering is pure pursuit at a look-ahead that grows with speed; progress is measured
// along the route and searched only a few points ahead; the target speed comes from the curvature within
// braking distance; stuck (slow and not getting on for 2 s) it backs out with opposite lock, and after
// several failed tries puts the car back on the route (through the car's VehicleRecovery, if it has one).
//
// Fields (scene data):
//   route               the route (empty: the first WaypointRoute of the loaded scenes)
//   cornerGrip          lateral acceleration it allows itself in bends, m/s² (default 4.8), and
//   steerHelperGrip     this much more per unit of the car's steering helper, which holds the car to its
//                       line (default 10: 6.8 for a helper of 0.2, 9.8 for 0.5)
//   brakeDecel          deceleration it plans with, m/s² (default 6.5)
//   lookAhead           look-ahead at standstill, m (default 7); lookAheadPerSpeed, s (default 0.55)
//   laneOffset          drives this far right of the route's line, m (default 0)
//   speedFactor         fraction of the car's top speed it uses on straights (default 1)
// Read-outs: progress (route distance, m), laps (completed), targetSpeed (km/h), stuckTime (s), resets.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/vehicle/VehicleController.h"

namespace engine {

class WaypointRoute;

class AiDriver : public Component {
  public:
    Ref<WaypointRoute> route;
    float cornerGrip = 4.8f;
    float steerHelperGrip = 10.0f;
    float brakeDecel = 6.5f;
    float lookAhead = 7.0f;
    float lookAheadPerSpeed = 0.55f;
    float laneOffset = 0.0f;
    float speedFactor = 1.0f;

    float progress() const { return progress_; }
    int laps() const { return laps_; }
    float targetSpeed() const { return targetSpeed_ * 3.6f; }
    float stuckTime() const { return stuckTime_; }
    int resets() const { return resets_; }

    // Called by the controller every physics step while this driver is enabled.
    DriverInput drive(VehicleController& car, float dt);
    // Switches the computer driver of a car on or off, adding one when the car has none (the runner's
    // autopilot).
    static AiDriver* engage(GameObject& car, bool on);

    // Finds the car on the route again from scratch (after it was put somewhere else).
    void relocate();

    void onEnable() override;

  private:
    bool locate(VehicleController& car);
    float plannedSpeed(const VehicleController& car, float speed) const;
    void resetOntoRoute(VehicleController& car);

    enum class Mode { Drive, Reverse };
    Mode mode_ = Mode::Drive;
    bool located_ = false;
    int segment_ = 0;
    float progress_ = 0;
    float lastProgress_ = 0;
    int laps_ = 0;
    float targetSpeed_ = 0; // m/s
    float stuckTime_ = 0;
    float reverseTime_ = 0;
    int reverseTries_ = 0;
    int resets_ = 0;
    float steer_ = 0;
    float progressAtCheck_ = 0;
    float checkTimer_ = 0;
    bool braking_ = false;
};

} // namespace engine
