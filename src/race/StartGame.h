#pragma once
// On "Main Camera" of a race scene: the count-down that follows the intro camera, the three lamps, the
// player's control, the race clock with its labels, and the count of opponents that finished before the
// player.
//
// The count-down starts when the intro camera component is switched off (by the fly-over's last key, or
// by the time-trial descent). `timeLeft` runs from 4: the lamps light at 2, 1 and 0 and the car is released
// at −1, when the clock starts. The finish sets `FinishTimer` again, which stops the clock.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace engine {
class Camera;
class Image;
class Sprite;
class Text;
} // namespace engine

class StartGame : public engine::Component {
  public:
    engine::Ref<engine::Camera> Cam; // the intro camera
    engine::Ref<engine::GameObject> Tlight;
    engine::Ref<engine::GameObject> FinishWindow;
    std::vector<engine::Ref<engine::Image>> Trafficlight; // the three lamps
    std::vector<std::shared_ptr<engine::Sprite>> Lights;  // each lamp's lit picture
    float timeLeft = 4;                                   // s
    engine::Ref<engine::GameObject> ControlUI;
    engine::Ref<engine::Text> timelaptxt;
    engine::Ref<engine::Text> FinishTimerTxt;
    float Timelap = 0; // s of race time
    bool FinishTimer = true;
    int Position = 0; // opponents finished before the player
    engine::Ref<engine::Text> Percentage;
    engine::Ref<engine::GameObject> PlayerCar;

    void start() override;
    void update() override;

  private:
    engine::Routine findPlayer();
    void countDown(float dt);
    void setControl(bool can);
    void light(int lamp);
    bool warnedNoIntro_ = false;
};
