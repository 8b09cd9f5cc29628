/*
 * Runs the intro's countdown and leads to the menu. Start may pick a background and fills the
 * version label, update lowers targetTime each frame, and the connectivity probe runs beside them
 * as a routine. The countdown and the probe meet only in the Failed panel: while it is active,
 * time goes on falling but the menu is not loaded.
 */
#include "frontend/IntroTimer.h"

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/net/ConnectivityProbe.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {
// The countdown stops here and the menu loads.
constexpr float kMenuAt = 3.0f;
// A starting value of exactly this keeps the background the scene set.
constexpr float kSceneBackgroundValue = 9.0f;
constexpr int kBackgroundChoices = 4;
} // namespace

void IntroTimer::start() {
    if (targetTime != kSceneBackgroundValue) {
        int r = Random::range(0, kBackgroundChoices);
        // The pick is checked against the real size: with three pictures, 0 to 2 still work and 3
        // leaves the scene's background.
        if (r >= static_cast<int>(Backgrounds.size()) || !Backgrounds[r])
            Log::warnOnce("IntroTimer.Backgrounds",
                          "IntroTimer: Backgrounds holds " + std::to_string(Backgrounds.size()) +
                              " pictures, 4 expected; the scene's background stays");
        else if (!Background)
            Log::warnOnce("IntroTimer.Background", "IntroTimer: no Background image; the background stays");
        else
            Background->sprite = Backgrounds[r];
    }
    if (Version) Version->text = Application::version();
}

void IntroTimer::update() {
    targetTime -= Time::deltaTime();
    // From the default 9 the menu loads after about 6 seconds of game time. If the panel held it
    // back, it loads on the first update after the panel is hidden.
    if (targetTime <= kMenuAt && !(Failed && Failed->activeSelf())) {
        targetTime = kMenuAt;
        World::instance().loadScene("Menu");
    }
}

Routine IntroTimer::checkInternetConnection() {
    if (!connectivityProbeConfigured()) co_return;
    WebRequest probe = sendConnectivityProbe();
    // The countdown does not wait for this reply.
    co_await probe;
    if (probe.failed()) {
        if (Failed) Failed->setActive(true);
        if (Loading) Loading->setActive(false);
    } else if (Failed) {
        Failed->setActive(false);
    }
}

namespace {
const ComponentRegistrar<IntroTimer> reg("IntroTimer", [](auto& t) {
    t.field("Backgrounds", &IntroTimer::Backgrounds);
    t.field("Background", &IntroTimer::Background);
    t.field("Failed", &IntroTimer::Failed);
    t.field("Loading", &IntroTimer::Loading);
    t.field("Version", &IntroTimer::Version);
    t.field("targetTime", &IntroTimer::targetTime);
    t.method("checkInternetConnection", &IntroTimer::startCheckInternetConnection);
});
} // namespace
