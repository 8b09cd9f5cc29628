/*
 * Draws a spin's outcome, tells the animator which sector to land on and pays the coins after a
 * delay. The outcome in a links the steps: StFort() sets it and AddCoin() turns it into coins.
 */
#include "progression/FortuneWheelQuorl.h"

#include "garage/CustomStore.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "platform/render/Animator.h"

using namespace engine;

float fortuneCoins(int outcome) {
    return outcome == 1 ? 150.0f : outcome == 2 ? 50.0f : 0.0f;
}

void FortuneWheelQuorl::start() {
    // The menu's wallet, when the scene did not name one.
    if (!Custom)
        if (GameObject* tool = World::instance().find("CustmizeTool"))
            Custom.reset(tool->getComponent<CustomStore>());
}

void FortuneWheelQuorl::StFort() {
    // The upper bound is exclusive, so the draw gives 1 or 2.
    a = Random::range(1, 3);
    if (Anim)
        Anim->setInteger("Fort", a);
    else
        Log::warnOnce("FortuneWheelQuorl.Anim",
                      "FortuneWheelQuorl: no animator; the wheel pays without spinning");
    startRoutine(AddCoin());
}

Routine FortuneWheelQuorl::AddCoin() {
    co_await wait(kPayDelay);
    // Read only after the wait, so a must keep its value until then: 2 pays 50 coins, while 0 ends
    // the routine unpaid.
    float coins = fortuneCoins(a);
    if (coins <= 0) co_return;
    if (Custom)
        Custom->CoinInc(coins);
    else
        Log::warning("FortuneWheelQuorl: no wallet; the spin's coins are lost");
}

namespace {
const ComponentRegistrar<FortuneWheelQuorl> reg("FortuneWheelQuorl", [](auto& t) {
    t.field("Anim", &FortuneWheelQuorl::Anim);
    t.field("Custom", &FortuneWheelQuorl::Custom);
    t.field("a", &FortuneWheelQuorl::a);
    t.method("StFort", &FortuneWheelQuorl::StFort);
});
} // namespace
