#pragma once
// The race-position display: ranks the user's car among up to three others by their distances along the
// route, and shows the place and the number of cars.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace pursuit {

class CarPosition : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Player, AI1, AI2, AI3; // objects carrying ISpeed
    float PlayerDistance = 0, AI1PositionDistance = 0, AI2PositionDistance = 0, AI3PositionDistance = 0;
    engine::Ref<engine::Text> Pos, TotalPos;
    int CurrentPos = 0;
    int TotalPlayer = 0;
    std::vector<float> Post;

    void start() override;
    void update() override;

  private:
    // The car's distance to the last of its "Way" objects; `current` when it has none, 99999 when unset.
    float aiDistance(const engine::Ref<engine::GameObject>& car, float current) const;
};

} // namespace pursuit
