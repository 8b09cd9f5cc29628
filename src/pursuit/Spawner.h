#pragma once
// Drops cars into the scene: every Time seconds a random template at a random spot within Range of the
// origin, until CountMax cars have appeared. The cars are made at start, CountMax of each template, and
// wait switched off; a spawn places one and switches it on (made then only when the pool has run dry).
#include <memory>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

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
    void fillPool();
    // A waiting car made from the template, or null when none is left.
    engine::GameObject* takeFromPool(const engine::PrefabAsset* from);

    struct Waiting {
        const engine::PrefabAsset* from = nullptr;
        std::vector<engine::Ref<engine::GameObject>> cars;
    };
    std::vector<Waiting> pool_;
};

} // namespace pursuit
