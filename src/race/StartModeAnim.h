#pragma once
// On the intro camera of a race scene: applies the saved graphics quality and, in a time trial, replaces
// the scene's fly-over by a slow descent behind the first waypoint. Switching the camera component off
// (6.7 s into the descent, or at the fly-over's end) is what starts the count-down.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

class StartModeAnim : public engine::Component {
  public:
    static constexpr float kDescentSeconds = 6.7f;

    engine::Ref<engine::GameObject> Player; // what the intro frames: "Waypoint 000" in a time trial
    float CamSpeed = 1;                     // descent, m/s
    bool CamMove1 = false;

    // Camera poses relative to `Player`. CamAnim2 opens the time-trial descent; CamAnim1 is for the
    // scene's own animations.
    void CamAnim1();
    void CamAnim2();

    void start() override;
    void fixedUpdate() override;

  private:
    engine::Routine switchOffLater();
    bool descending_ = false;
};
