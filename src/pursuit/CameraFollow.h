#pragma once
// A smooth follow camera behind the user's car (or the car on the run): yaw and height eased towards the
// target's, at a fixed distance behind it, looking at it.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace pursuit {

class CameraFollow : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target;
    float distance = 10;
    float height = 5;
    float heightDamping = 2;
    float rotationDamping = 3;

    void lateUpdate() override;
};

} // namespace pursuit
