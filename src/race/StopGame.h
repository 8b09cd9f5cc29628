#pragma once
// The drive scenes' own controls: leaving the scene (everything destroyed, kept objects included, then
// "Loading"), pausing, tilt or touch steering, and the background music.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

class StopGame : public engine::Component {
  public:
    static constexpr const char* kLeaveScene = "Loading";

    engine::Ref<engine::GameObject> CarC; // the player's car, found 0.2 s after start
    std::vector<std::shared_ptr<engine::AudioClip>> Music;
    engine::Ref<engine::AudioSource> PlayerSound;

    void StopGameF(float time); // the time scale (pause 0, resume 1)
    void exit();
    void exitCity();
    void ControlChangerSensor();
    void ControlChangerHand();

    void start() override;

  private:
    engine::Routine findCar();
    void leave();
};
