#pragma once
// The squeal of a car's tyres: one looping source whose volume follows the worst slip among the wheels on
// the ground and whose pitch rises a little with it. A wheel's slip is counted in its own tyre's peak
// slip (forward and sideways, each over its friction curve's extremum, taken together), so that a tyre
// gripping at its best is at 1 and squeals only past it, sliding. Fields: squeal (the loop), slipStart
// (silent below), slipFull (full volume from), volume, minSpeed (km/h below which tyres do not squeal).
// Read-out: slip.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {

class AudioClip;
class AudioSource;
class VehicleController;

class TyreSound : public Component {
  public:
    std::shared_ptr<AudioClip> squeal;
    float slipStart = 1.1f;
    float slipFull = 2.0f;
    float volume = 0.6f;
    float minSpeed = 5;

    float slip() const { return slip_; }
    // 0..1: how loud the squeal is for a slip (pure, for the table of cases).
    static float loudness(float slip, float start, float full);

    void start() override;
    void update() override;

  private:
    Ref<AudioSource> source_;
    Ref<VehicleController> car_;
    float slip_ = 0;
};

} // namespace engine
