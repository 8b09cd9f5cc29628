#pragma once
// Gives every obstacle (objects tagged "Obstacle") a render-only copy of its mesh on the layer
// "EyeCamLayer", attached to the obstacle, so that the camera that draws only that layer sees them.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class ObstaclesMainCs : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> obstacles;
    int eyeCamLayer = 0;

    void start() override;
};
