#pragma once
// Drops cars into the scene: every Time seconds a random template at a random spot within Range of the
// origin, until CountMax cars have appeared.
#include <memory>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"

namespace pursuit {

class Spawner : public engine::Component {
  public:
    std::vector<std::shared_ptr<engine::PrefabAsset>> Templates;
    int Range = 25;
    float Time = 10;
    int Count = 0;
    int CountMax = 5;

    void start() override;

  private:
    engine::Routine spawn();
};

} // namespace pursuit
