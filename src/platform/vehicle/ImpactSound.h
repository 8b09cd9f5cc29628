#pragma once
// A car's knocks and crashes: at each collision the change of speed the impact gave the car (impulse over
// mass, m/s) picks the light or the heavy clip and sets its volume, played once over whatever sounds.
// Fields: light, heavy (clips), heavyFrom (m/s where the heavy clip takes over), quietBelow (m/s: softer
// touches are not heard), fullAt (m/s of full volume), volume. Read-out: lastStrength.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {

class AudioClip;
class AudioSource;

class ImpactSound : public Component {
  public:
    std::shared_ptr<AudioClip> light;
    std::shared_ptr<AudioClip> heavy;
    float heavyFrom = 5;
    float quietBelow = 0.7f;
    float fullAt = 12;
    float volume = 1;

    float lastStrength() const { return lastStrength_; }
    // The volume (0..1) an impact of `strength` m/s plays at (pure, for the table of cases).
    static float loudness(float strength, float quietBelow, float fullAt);

    void start() override;
    void onCollisionEnter(const Collision& collision) override;

  private:
    Ref<AudioSource> source_;
    float lastStrength_ = 0;
};

} // namespace engine
