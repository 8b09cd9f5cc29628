/*
 * Each button derives its level from its own object's name and its list from the tag, then uses
 * both to look up saved results. Start opens or marks the button, writes its labels and attaches
 * the press handler. LevelLoad takes the fuel, saves the choice and requests the scene, in that
 * order, so the scene finds the saved values when it starts.
 */
#include "race/LevelsLockControl.h"

#include <charconv>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "platform/loading/LoadingScreen.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {
constexpr const char* kComplete = "Complete";
constexpr const char* kWinCoins = "1000"; // what a win pays (the race finish grants these)
constexpr const char* kWinXp = "800";

// Labels are found by child position, so reordering a button's children breaks them. The warning
// is keyed by position alone: it appears once per position, however many buttons lack that label.
void setChildText(GameObject& button, int index, const char* text) {
    Transform* child = button.transform().child(index);
    Text* label = child ? child->gameObject().getComponent<Text>() : nullptr;
    if (!label) {
        Log::warnOnce("LevelsLockControl.child" + std::to_string(index),
                      "LevelsLockControl: level button '" + button.name() + "' has no label at child " +
                          std::to_string(index));
        return;
    }
    label->text = text;
}
} // namespace

const char* levelKeyPrefix(const std::string& tag) {
    return tag == "TimeTrail" ? "LevelTime" : "Level";
}

// The whole name must be a number: "12" gives 12, while "12a", an empty name, "-3" or a value too
// large for int gives -1. Zero is accepted.
int levelNumberFromName(const std::string& name) {
    int n = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    if (ec != std::errc() || end != name.data() + name.size() || n < 0) return -1;
    return n;
}

void LevelsLockControl::start() {
    GameObject& self = gameObject();
    Button* button = self.getComponent<Button>();
    const std::string prefix = levelKeyPrefix(self.tag());
    const int n = levelNumberFromName(self.name());
    // A button without a usable number skips the progress lookup only; its labels and press
    // handler are still set up below.
    if (n < 0) {
        Log::warning("LevelsLockControl: level button '" + self.name() +
                     "' is not named by its number; left as the scene set it");
    } else {
        auto& prefs = PrefsStore::instance();
        // Button 5 opens when "Level4" is complete. Button 1 looks for "Level0", so without such
        // an entry the first level depends on how the scene set it.
        if (prefs.getString(prefix + std::to_string(n - 1)) == kComplete) {
            if (Lock) Lock->setActive(false);
            if (button) button->interactable = true;
        }
        // A won level keeps the interactability the scene or the step above gave it.
        if (prefs.getString(prefix + std::to_string(n)) == kComplete) {
            if (Lock) Lock->setActive(false);
            if (Win) Win->setActive(true);
        }
    }
    // Child positions 3 and 4 are fixed by the button's layout in the scene.
    setChildText(self, 3, kWinCoins);
    setChildText(self, 4, kWinXp);
    if (!button) {
        Log::warning("LevelsLockControl: level button '" + self.name() + "' has no Button");
        return;
    }
    // The listener holds a reference that it tests before use, not a bare this, so a press after
    // the component is gone does nothing.
    Ref<LevelsLockControl> me(this);
    button->onClick.addListener([me](const Value&) {
        if (me) me->LevelLoad();
    });
}

void LevelsLockControl::LevelLoad() {
    // A second press before the menu is left would spend fuel for a level that is already loading.
    if (World::instance().sceneLoadPending()) return;
    auto& prefs = PrefsStore::instance();
    const int gas = prefs.getInt("Gas");
    // Exactly 2 fuel is enough and leaves 0. With 1, only the notice appears: nothing is spent,
    // saved or loaded.
    if (gas < kFuelCost) {
        if (OutGas) OutGas->setActive(true);
        return;
    }
    prefs.setInt("Gas", gas - kFuelCost);
    // The name enters the key as text, while start uses the parsed number. The two agree only for
    // names without leading zeros: "07" would be saved as "Level07" but looked up as "Level7".
    const std::string& name = gameObject().name();
    // Any other GameMode leaves the earlier "CurrentLevel" in place.
    if (GameMode == "Race")
        prefs.setString("CurrentLevel", "Level" + name);
    else if (GameMode == "Time")
        prefs.setString("CurrentLevel", "LevelTime" + name);
    prefs.setString("GameMode", GameMode);
    // This key is the time-trial prefix without a number, so it doesn't collide with the result
    // keys such as "LevelTime3".
    prefs.setFloat("LevelTime", time);
    if (lsm) {
        lsm->LoadScene(lvlname);
    } else {
        Log::warnOnce("LevelsLockControl.lsm",
                      "LevelsLockControl: no loading-screen loader set; using the loading screen directly");
        LoadingScreen::request(lvlname);
    }
}

namespace {
const ComponentRegistrar<LevelsLockControl> reg("LevelsLockControl", [](auto& t) {
    t.field("Lock", &LevelsLockControl::Lock);
    t.field("Win", &LevelsLockControl::Win);
    t.field("OutGas", &LevelsLockControl::OutGas);
    t.field("lvlname", &LevelsLockControl::lvlname);
    t.field("GameMode", &LevelsLockControl::GameMode);
    t.field("time", &LevelsLockControl::time);
    t.field("lsm", &LevelsLockControl::lsm);
    t.method("LevelLoad", &LevelsLockControl::LevelLoad);
});
} // namespace
