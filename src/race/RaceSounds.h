#pragma once
// On "Main Camera" of a race scene, beside StartGame: a beep as each count-down lamp lights (at 2, 1 and
// 0), a higher one when the car is released (at −1), and a sting when the player finishes, a fanfare for a
// win and a falling one for a loss. Heard flat (not placed in the world), on the effects bus.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine
class StartGame;

class RaceSounds : public engine::Component {
  public:
    std::shared_ptr<engine::AudioClip> beep;
    std::shared_ptr<engine::AudioClip> go;
    std::shared_ptr<engine::AudioClip> win;
    std::shared_ptr<engine::AudioClip> lose;
    float volume = 0.8f;

    // The player crossed the finish: `won` as the race decided it.
    void Finish(bool won);

    void start() override;
    void update() override;

  private:
    engine::Ref<engine::AudioSource> source_;
    engine::Ref<StartGame> clock_;
    float lastTimeLeft_ = 0;
};
