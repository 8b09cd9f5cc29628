/*
 * Takes a car through a race by the trigger volumes it leaves: each exit is classified by tag and
 * by whether the car is the player's, then counts a checkpoint, counts a finished opponent or ends
 * the race. The end slows time, stops the clock, swaps the driving interface for the finish window
 * and asks the race rules for the result, which selects the labels and, on a win, the saved
 * reward. Apart from that, templateBody reads a car's body material from template data alone.
 */
#include "race/WheelColliderSelector.h"

#include "camera/CameraChanger.h"
#include "garage/CustomStore.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Wheel.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Animation.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/ui/Text.h"
#include "progress/NumberText.h"
#include "progress/PrefKeys.h"
#include "race/RaceRules.h"
#include "race/RaceSounds.h"
#include "race/StartGame.h"

using namespace engine;

namespace {
// The descriptor's fields in a template object, following a nested "template" when the object has none.
// Template data is read through the checked accessors: a value of the wrong type counts as absent.
const Json* descriptorFields(const Json& object, int depth) {
    // Bounds the recursion, so templates that refer to each other in a circle end in null. Depths
    // 0 to 8 are searched, nine levels in all.
    if (depth > 8) return nullptr;
    if (const Json* comps = jsonMember(&object, "components"); comps && comps->is_array())
        for (const Json& c : *comps) {
            const std::string* type = jsonText(&c, "type");
            const Json* fields = jsonMember(&c, "fields");
            // A descriptor entry without "Body" does not end the search: an outer template may
            // override other fields only, and the body is then taken from the template nested
            // inside it.
            if (type && *type == "WheelColliderSelector" && jsonMember(fields, "Body")) return fields;
        }
    if (const std::string* t = jsonText(&object, "template")) {
        std::string kind, name;
        if (AssetDatabase::instance().parseReference(*t, kind, name) && kind == "template")
            if (auto inner = AssetDatabase::instance().get<PrefabAsset>(kind, name); inner && inner->root)
                return descriptorFields(*inner->root, depth + 1);
    }
    return nullptr;
}
} // namespace

std::shared_ptr<Material> WheelColliderSelector::templateBody(const PrefabAsset& car) {
    const std::string* body = car.root ? jsonText(descriptorFields(*car.root, 0), "Body") : nullptr;
    std::string kind, name;
    if (!body || !AssetDatabase::instance().parseReference(*body, kind, name) || kind != "material") {
        // The key holds the car's name, so each faulty template is reported once, however often it
        // is asked for.
        Log::warnOnce("templateBody:" + car.name, "Car template " + car.name + " names no body material");
        return nullptr;
    }
    return Material::find(name);
}

namespace {
// One real second advances the game by 0.02 s, so a wait of 1 s in game time lasts 50 real seconds
// after the finish.
constexpr float kFinishTimeScale = 0.02f;

::StartGame* raceStart() {
    GameObject* camera = World::instance().find("Main Camera");
    return camera ? camera->getComponent<::StartGame>() : nullptr;
}

void setLabel(std::string_view name, std::string_view value) {
    if (GameObject* o = World::instance().find(name))
        if (Text* t = o->getComponent<Text>()) t->text = std::string(value);
}
} // namespace

void WheelColliderSelector::start() {
    World& world = World::instance();
    WP = world.find("W-P-C");
    // The city has neither: the fields stay empty.
    StartGame = raceStart();
    Hud = world.find("CarHud");
    startRoutine(takeFinishTexts());
}

// The garage store lives one second into a race scene.
Routine WheelColliderSelector::takeFinishTexts() {
    co_await wait(0.3f);
    GameObject* tool = World::instance().find("CustmizeTool");
    CustomStore* store = tool ? tool->getComponent<CustomStore>() : nullptr;
    // Without a store F1 and F2 keep the values they already have. Otherwise the strings are
    // copied, so the finish does not need the store to be alive.
    if (!store) co_return;
    if (store->Finishtext.size() > 0) F1 = store->Finishtext[0];
    if (store->Finishtext.size() > 1) F2 = store->Finishtext[1];
}

void WheelColliderSelector::onTriggerExit(Collider& volume) {
    World& world = World::instance();
    // Runs again on later exits for as long as either reference is empty.
    if (!WP || !CameraChanger) {
        WP = world.find("W-P-C");
        // Inside this class the plain name means the field, so the type needs the leading ::.
        CameraChanger = world.findComponent<::CameraChanger>();
    }
    const bool isPlayer = gameObject().compareTag("Player");
    switch (race::classifyExit(volume.gameObject().tag(), isPlayer)) {
    case race::ExitKind::Checkpoint:
        Hud = world.find("CarHud");
        // Counted before the test below, so the player's 16th exit is tested with 16, not 15.
        ++PosCount;
        StartGame = raceStart();
        // The container's first child is the start line. The new tag makes later exits from it
        // classify as finishes, for opponents as well, since all cars meet the same volume.
        if (race::armsFinish(PosCount, isPlayer))
            if (Transform* line = WP ? WP->transform().child(0) : nullptr)
                line->gameObject().setTag("Finish");
        break;
    case race::ExitKind::PlayerFinish:
        playerFinish();
        break;
    case race::ExitKind::OpponentFinish:
        // Must happen before the player finishes to matter: playerFinish passes the count to
        // decideFinish once. Two opponents through the line first means 2 is passed.
        if (::StartGame* st = StartGame.get()) ++st->Position;
        break;
    case race::ExitKind::Ignored:
        break;
    }
}

void WheelColliderSelector::playerFinish() {
    Time::setTimeScale(kFinishTimeScale);
    if (::CameraChanger* cameras = CameraChanger.get()) cameras->FinishCamera();
    ::StartGame* st = StartGame.get();
    if (!st) {
        Log::warning("WheelColliderSelector: a finish without a race clock on \"Main Camera\"");
        return;
    }
    // Stops the clock, so the time judged below is also the time that stays on it.
    st->FinishTimer = true;
    if (GameObject* window = st->FinishWindow.get()) {
        if (auto* states = window->getComponent<Animator>())
            states->play("Finishwindow");
        else if (auto* clip = window->getComponent<Animation>())
            clip->playClip("Finishwindow");
    }
    if (GameObject* controls = st->ControlUI.get()) controls->setActive(false);
    if (GameObject* hud = Hud.get()) hud->setActive(false);

    PrefsStore& prefs = PrefsStore::instance();
    const race::FinishOutcome outcome = race::decideFinish(prefs.getString(progress::kGameMode), st->Position,
                                                           st->Timelap, prefs.getFloat(progress::kLevelTime));
    // An undecided result plays no sound and, further down, sets only the place label and pays
    // nothing.
    if (auto* sounds = st->gameObject().getComponent<RaceSounds>();
        sounds && outcome.result != race::FinishResult::Undecided)
        sounds->Finish(outcome.result == race::FinishResult::Win);
    setLabel("Place", progress::NumberText::of(outcome.place));
    if (outcome.result == race::FinishResult::Win) {
        PosCheck();
        setLabel("WinText", F1);
        setLabel("Coin", progress::NumberText::of(race::kWinCoins));
        setLabel("XP", progress::NumberText::of(race::kWinXp));
    } else if (outcome.result == race::FinishResult::Loss) {
        setLabel("WinText", F2);
        setLabel("Coin", "0");
        setLabel("XP", "0");
    }
}

void WheelColliderSelector::PosCheck() {
    PrefsStore& prefs = PrefsStore::instance();
    // The saved level name is itself the preference key that gets marked as complete.
    const std::string level = prefs.getString(progress::kCurrentLevel);
    if (level.empty())
        Log::warning("WheelColliderSelector: no \"CurrentLevel\"; the reward is paid, no level is marked");
    else
        prefs.setString(level, progress::kComplete);
    // Adds to the saved totals on every call, so call it once per win: 200 points and 500 coins
    // become 1000 and 1500.
    prefs.setInt(progress::kXp, prefs.getInt(progress::kXp) + race::kWinXp);
    prefs.setFloat(progress::kCoin, prefs.getFloat(progress::kCoin) + race::kWinCoins);
}

namespace {
const ComponentRegistrar<WheelColliderSelector> reg("WheelColliderSelector", [](auto& t) {
    t.field("CarNumber", &WheelColliderSelector::CarNumber);
    t.field("Body", &WheelColliderSelector::Body);
    t.field("Wheels", &WheelColliderSelector::Wheels);
    t.field("SpoilerPoint", &WheelColliderSelector::SpoilerPoint);
    t.field("PosCount", &WheelColliderSelector::PosCount);
    t.field("CameraChanger", &WheelColliderSelector::CameraChanger);
    t.field("StartGame", &WheelColliderSelector::StartGame);
    t.field("WP", &WheelColliderSelector::WP);
    t.field("Hud", &WheelColliderSelector::Hud);
    t.field("F1", &WheelColliderSelector::F1);
    t.field("F2", &WheelColliderSelector::F2);
    t.field("CarTypeString", &WheelColliderSelector::CarTypeString);
    t.method("PosCheck", &WheelColliderSelector::PosCheck);
});
} // namespace
