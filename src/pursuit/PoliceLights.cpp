/*
 * Runs the light bar as a small state machine stepped at the fixed rate. The timer falls from 1 to
 * 0, each arrival advances lightNum, and display::policePhase maps that number to the lamps to
 * switch. Leaving the active mode darkens and silences the bar but keeps timer and lightNum, so
 * the cycle resumes where it stopped.
 */
#include "pursuit/PoliceLights.h"

#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/math/Math.h"
#include "platform/render/AudioSource.h"
#include "platform/render/Light.h"
#include "pursuit/DisplayRules.h"

namespace pursuit {

namespace {
void setAll(std::vector<engine::Ref<engine::Light>>& lights, bool on) {
    for (auto& l : lights)
        if (l) l->setEnabled(on);
}
} // namespace

void PoliceLights::start() {
    auto* source = gameObject().getComponent<engine::AudioSource>();
    if (!source) source = gameObject().addComponent<engine::AudioSource>();
    audiosource.reset(source);
    // Toggles the stored mode instead of setting it, so a bar whose lightsMode was loaded as
    // Active starts dark.
    Active();
}

void PoliceLights::fixedUpdate() {
    if (lightsMode != LightsMode::Active) {
        if (audiosource) audiosource->setEnabled(false);
        setAll(RedLights, false);
        setAll(BlueLights, false);
        return;
    }
    timer = engine::moveTowards(timer, 0.0f, engine::Time::fixedDeltaTime() * time);
    if (audiosource) audiosource->setEnabled(true);
    // The exact comparison relies on moveTowards stopping at its target. With the default timer of
    // 0 the first active step already moves on to the next phase.
    if (timer == 0) {
        timer = 1;
        lightNum = display::nextLightNum(lightNum);
    }
    switch (display::policePhase(lightNum)) {
    case display::LightPhase::Red:
        setAll(RedLights, true), setAll(BlueLights, false);
        break;
    case display::LightPhase::Blue:
        setAll(RedLights, false), setAll(BlueLights, true);
        break;
    case display::LightPhase::Dark:
        setAll(RedLights, false), setAll(BlueLights, false);
        break;
    // The lamps keep the state of the previous step.
    case display::LightPhase::Unchanged:
        break;
    }
}

namespace {
const engine::ComponentRegistrar<PoliceLights> reg("PoliceLights", [](auto& t) {
    t.field("RedLights", &PoliceLights::RedLights);
    t.field("BlueLights", &PoliceLights::BlueLights);
    t.field("time", &PoliceLights::time);
    t.field("timer", &PoliceLights::timer);
    t.field("lightNum", &PoliceLights::lightNum);
    t.field("lightsMode", &PoliceLights::lightsMode);
    t.field("audiosource", &PoliceLights::audiosource);
    t.method("Active", &PoliceLights::Active);
});
} // namespace

} // namespace pursuit
