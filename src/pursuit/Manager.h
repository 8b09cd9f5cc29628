#pragma once
// The wanted-level indicator: one, two or three objects shown by the distance from the user's car to the
// nearest police car.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace pursuit {

class Manager : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Player;
    float distance = 0;
    std::vector<engine::Ref<engine::GameObject>> PoliceCars; // the cars tagged "Police" at the last step
    engine::Ref<engine::GameObject> closestPolice, level1, level2, level3;

    void start() override;
    void fixedUpdate() override;

  private:
    std::vector<engine::GameObject*> found_;
};

} // namespace pursuit
