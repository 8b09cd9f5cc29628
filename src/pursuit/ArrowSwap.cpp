/*
 * Shows two groups of objects in turn on the physics step. While lightsMode is Active, timer runs
 * down from 1, and when it reaches 0 lightNum moves on through a cycle of twelve whose phase picks
 * the group to show. In another mode both groups are hidden and the count stays put, so a later
 * activation resumes from it.
 */
#include "pursuit/ArrowSwap.h"

#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/math/Math.h"
#include "pursuit/DisplayRules.h"

namespace pursuit {

namespace {
void showAll(std::vector<engine::Ref<engine::GameObject>>& objects, bool on) {
    for (auto& o : objects)
        if (o) o->setActive(on);
}
} // namespace

void ArrowSwap::fixedUpdate() {
    if (lightsMode != LightsMode::Active) {
        showAll(RedLights, false);
        showAll(BlueLights, false);
        return;
    }
    timer = engine::moveTowards(timer, 0.0f, engine::Time::fixedDeltaTime() * time);
    // The exact test works because moveTowards stops on its target. With time at 20 and a 0.02 s
    // step, the timer loses 0.4 per step, so a count lasts three steps.
    if (timer == 0) {
        timer = 1;
        lightNum = display::nextLightNum(lightNum);
    }
    switch (display::swapPhase(lightNum)) {
    case display::LightPhase::Red:
        showAll(RedLights, true), showAll(BlueLights, false);
        break;
    case display::LightPhase::Blue:
        showAll(RedLights, false), showAll(BlueLights, true);
        break;
    // Unchanged counts keep the last group lit: red holds through 1 to 4, blue through 5 to 12.
    default:
        break;
    }
}

namespace {
const engine::ComponentRegistrar<ArrowSwap> reg("ArrowSwap", [](auto& t) {
    t.field("RedLights", &ArrowSwap::RedLights);
    t.field("BlueLights", &ArrowSwap::BlueLights);
    t.field("time", &ArrowSwap::time);
    t.field("timer", &ArrowSwap::timer);
    t.field("lightNum", &ArrowSwap::lightNum);
    t.field("lightsMode", &ArrowSwap::lightsMode);
    t.method("Active", &ArrowSwap::Active);
});
} // namespace

} // namespace pursuit
