#pragma once
// On the driving-HUD canvas of a race: where the race camera is. Normally the follow camera trails the
// player's car; three mounts on the car can take the camera over: the bonnet view (a HUD toggle), a short
// look-back, and the finish view. On a mount the camera is a child of the car; handed back, it is detached
// and the follow camera targets the car again.
//
// Mounts are local to the car (x right, y up, z forward; Euler degrees, positive pitch looks down).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"

namespace engine {
class FollowCamera;
}

struct CameraMount {
    engine::Vec3 position;
    engine::Vec3 rotation; // pitch, yaw, roll
};

class CameraChanger : public engine::Component {
  public:
    static constexpr CameraMount kBonnet{{0, 1.1f, 2.3f}, {10, 0, 0}};
    static constexpr CameraMount kLookBack{{0, 1.1f, -2.6f}, {10, 180, 0}};
    static constexpr CameraMount kFinish{{2, 1, 3}, {10, 230, 0}};
    // The one car that needs the follow camera higher.
    static constexpr int kTallCar = 32;

    engine::Ref<engine::GameObject> Cam; // "Main Camera", with the follow camera
    std::vector<engine::Ref<engine::GameObject>> D;
    bool CamChange = false; // the bonnet view is on
    engine::Ref<engine::GameObject> CurCar;

    void ChangeCamera();
    void BackCamera();
    // Shows the look-back view for `waitTime` seconds of game time, then hands back to the follow camera.
    engine::Routine WaitAndBack(float waitTime);
    void FinishCamera();

    void start() override;

  private:
    engine::Routine camset();
    engine::FollowCamera* follow() const;
    void handBack();
    void putOn(const CameraMount& m);
};
