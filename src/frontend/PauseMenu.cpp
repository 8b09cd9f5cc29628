/*
 * Freezes and resumes the drive through the global time scale and the audio pause. Open stores the
 * running scale and Resume puts it back, while Restart and Quit leave the scene with the scale at
 * 1. The panel's active state is the only record of the menu being open, so no separate flag has
 * to be kept in step.
 */
#include "frontend/PauseMenu.h"

#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/loading/LoadingScreen.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/AudioListener.h"
#include "platform/ui/Text.h"
#include "race/LevelsLockControl.h"

using namespace engine;

bool PauseMenu::isOpen() const {
    return Panel && Panel->activeSelf();
}

void PauseMenu::Open() {
    if (!Panel) {
        Log::warnOnce("PauseMenu.Panel", "PauseMenu: no panel set");
        return;
    }
    // A second Open would find the scale at 0 and replace a stored 0.5 with 1.
    if (isOpen()) return;
    resumeScale_ = Time::timeScale() > 0 ? Time::timeScale() : 1.0f;
    Time::setTimeScale(0);
    AudioListener::setPause(true);
    if (Message) Message->text.clear();
    if (SettingsPanel) SettingsPanel->setActive(false);
    Panel->setActive(true);
}

void PauseMenu::runClock() {
    Time::setTimeScale(resumeScale_);
    AudioListener::setPause(false);
}

void PauseMenu::Resume() {
    // Without an open menu, resumeScale_ may be left over from an earlier pause and must not be
    // applied.
    if (!isOpen()) return;
    if (SettingsPanel) SettingsPanel->setActive(false);
    Panel->setActive(false);
    runClock();
}

void PauseMenu::Restart() {
    // A second press before the scene is left would pay twice.
    if (World::instance().sceneLoadPending()) return;
    if (ChargesFuel) {
        auto& prefs = PrefsStore::instance();
        const int gas = prefs.getInt("Gas");
        // Fuel equal to the cost is enough and leaves 0; a refusal returns with the menu still
        // open and the clock stopped.
        if (gas < LevelsLockControl::kFuelCost) {
            if (Message) Message->text = "Not enough fuel";
            return;
        }
        prefs.setInt("Gas", gas - LevelsLockControl::kFuelCost);
    }
    // This turns the sound back on; the scale it restores is then overridden with 1, so a slowed
    // drive does not carry over into the new run.
    runClock();
    Time::setTimeScale(1);
    LoadingScreen::request(World::instance().activeSceneName());
}

void PauseMenu::Settings() {
    if (SettingsPanel) SettingsPanel->setActive(true);
}

void PauseMenu::Quit() {
    if (World::instance().sceneLoadPending()) return;
    AudioListener::setPause(false);
    // As the drive scenes' exit does: everything goes, kept objects included, and the loading screen leads
    // to the menu.
    World::instance().destroyAll();
    // The menu itself is among the destroyed objects, so from here on no member is used.
    Time::setTimeScale(1);
    World::instance().loadScene("Loading");
}

namespace {
const ComponentRegistrar<PauseMenu> reg("PauseMenu", [](auto& t) {
    t.field("Panel", &PauseMenu::Panel);
    t.field("SettingsPanel", &PauseMenu::SettingsPanel);
    t.field("Message", &PauseMenu::Message);
    t.field("ChargesFuel", &PauseMenu::ChargesFuel);
    t.property("isOpen", [](PauseMenu& p) { return p.isOpen(); });
    t.method("Open", &PauseMenu::Open);
    t.method("Resume", &PauseMenu::Resume);
    t.method("Restart", &PauseMenu::Restart);
    t.method("Settings", &PauseMenu::Settings);
    t.method("Quit", &PauseMenu::Quit);
});
} // namespace
