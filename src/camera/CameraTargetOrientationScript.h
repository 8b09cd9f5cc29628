#pragma once
// The garage's touch camera on phones: a one-finger horizontal swipe swings it around the car about the
// vertical axis, easing towards its new place; a two-finger pinch narrows or widens the field of view.
// The offset from the car keeps the height and length it had in the scene; only its bearing changes.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

namespace engine {
class Camera;
}

class CameraTargetOrientationScript : public engine::Component {
  public:
    bool enableRotation = true;
    engine::Ref<engine::GameObject> target;
    float _smoothness = 0.5f;     // fraction of the way to the destination closed each frame
    engine::Vec3 _cameraOffset{}; // camera position minus target position, turned by each swipe
    float rotationSpeedTouch = 5; // degrees of swing per frame at full swipe speed
    float zoomSpeedTouch = 0.5f;  // degrees of field of view per pixel of pinch

    static constexpr float kMinFieldOfView = 30;
    static constexpr float kMaxFieldOfView = 60;

    void start() override;
    // Late, after this frame's touches have moved anything else.
    void lateUpdate() override;

  private:
    void swing(float horizontalMovement);
    void pinch();
    engine::Ref<engine::Camera> camera_;
};
