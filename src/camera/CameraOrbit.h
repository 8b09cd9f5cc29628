#pragma once
// The garage's pointer-driven orbit camera: while a mouse button is held, horizontal movement turns it
// around the car and vertical movement raises or lowers it between two pitch limits; the wheel moves it
// nearer or farther. A press in the top-left corner (the menu's header buttons) does not turn it.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class CameraOrbit : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target;
    float distance = 10;    // m from the target's position
    float xSpeed = 250;     // yaw gain
    float ySpeed = 120;     // pitch gain
    float yMinLimit = -20;  // degrees
    float yMaxLimit = 80;   // degrees
    float x = 0;            // yaw, degrees; not limited
    float y = 0;            // pitch, degrees
    float prevDistance = 0; // the distance of the last placement by a zoom

    void start() override;
    // Late, so that the camera follows a car that moved during this frame's updates.
    void lateUpdate() override;

    // Brings an angle below -360 or above 360 back by one turn, then clamps it to [min, max].
    static float ClampAngle(float angle, float min, float max);

    // Pixels of the excluded top-left rectangle at up to 200 dots per inch; scaled by dpi / 200 above that.
    static constexpr float kExcludedWidth = 380;
    static constexpr float kExcludedHeight = 250;
    static constexpr float kMinDistance = 2;

  private:
    void place();
};
