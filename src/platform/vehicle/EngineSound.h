#pragma once
// A car's engine as heard: loops recorded at several rpm, on load and off load, crossfaded by the engine's
// rpm and load and pitched from their own rpm to the engine's. The rpm comes from the car's fastest
// wheel through a gearbox that exists only for the sound (the car's physics has none), so the note climbs
// through each gear and drops at the shifts; the load is the throttle in use.
//
// Fields (scene data):
//   onLoad, offLoad       loops by rising rpm (the same count; offLoad may be empty: onLoad serves both)
//   loopRpm               the rpm each loop was recorded at
//   idleRpm, redline      the engine's range
//   launchRpm             where the slipping clutch holds the engine at full throttle from standstill
//   gearRatios, finalDrive  the sound's gearbox
//   shiftUpRpm, shiftDownRpm
//   volume                at full load; minDistance, maxDistance how far it carries (metres)
//   gearChange            optional source played at each shift
// Read-outs: rpm, gear (1-based), load.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {

class AudioClip;
class AudioSource;
class VehicleController;

class EngineSound : public Component {
  public:
    std::vector<std::shared_ptr<AudioClip>> onLoad;
    std::vector<std::shared_ptr<AudioClip>> offLoad;
    std::vector<float> loopRpm;
    float idleRpm = 900;
    float redline = 7000;
    float launchRpm = 3200;
    std::vector<float> gearRatios{3.3f, 2.1f, 1.5f, 1.15f, 0.92f};
    float finalDrive = 3.9f;
    float shiftUpRpm = 6300;
    float shiftDownRpm = 2900;
    float volume = 0.8f;
    float minDistance = 4;
    float maxDistance = 250;
    Ref<AudioSource> gearChange;

    float rpm() const { return rpm_; }
    int gear() const { return gear_ + 1; }
    float load() const { return load_; }

    void start() override;
    void update() override;
    void onDisable() override;

  private:
    // One source per loop: onLoad first, then offLoad.
    std::vector<Ref<AudioSource>> loops_;
    Ref<VehicleController> car_;
    float rpm_ = 0;
    float load_ = 0;
    int gear_ = 0;
};

} // namespace engine
