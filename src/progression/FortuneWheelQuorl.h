#pragma once
// The fortune wheel: a spin lands on the 150-coin or the 50-coin sector, chosen at random, and pays its
// coins once the wheel's animation has had time to land.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class Animator;
}
class CustomStore;

class FortuneWheelQuorl : public engine::Component {
  public:
    static constexpr float kPayDelay = 5.5f; // seconds of game time, the length of the landing animation

    engine::Ref<engine::Animator> Anim; // integer parameter "Fort": 1 or 2, the sector to land on
    engine::Ref<::CustomStore> Custom;
    int a = 0;

    void start() override;
    void StFort();
    engine::Routine AddCoin();
};

// Coins a spin pays: 150 for outcome 1, 50 for outcome 2, nothing for anything else.
float fortuneCoins(int outcome);
