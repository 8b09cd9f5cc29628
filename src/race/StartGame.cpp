/*
 * Runs a race from the intro camera to the running clock. While the camera is enabled nothing
 * counts down; after that countDown() lowers timeLeft, lights the lamps and at -1 clears
 * FinishTimer and hands over control. A clear FinishTimer lets update() add to Timelap and show
 * it, and setting it again stops the clock.
 */
#include "race/StartGame.h"

#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "progress/NumberText.h"
#include "progress/PrefKeys.h"
#include "race/RaceRules.h"

using namespace engine;

namespace {
Text* labelOf(std::string_view name) {
    GameObject* o = World::instance().find(name);
    return o ? o->getComponent<Text>() : nullptr;
}
} // namespace

void StartGame::start() {
    PrefsStore& prefs = PrefsStore::instance();
    timelaptxt = labelOf("TimerTxt");
    FinishWindow = World::instance().find("FinishWindow");
    const std::string mode = prefs.getString(progress::kGameMode);
    if (mode == "Time") {
        // In a time trial the place label shows the limit instead: 90 s reads "01:30 Time".
        if (Text* place = labelOf("PlaceTxt"))
            place->text = std::string(race::clockText(prefs.getFloat(progress::kLevelTime), " Time"));
    } else if (mode == "Race") {
        Percentage = labelOf("PlaceTxt");
        if (Percentage) Percentage->text.clear();
    }
    startRoutine(findPlayer());
}

Routine StartGame::findPlayer() {
    // The tag is looked up 1.5 s after the start. As long as PlayerCar is empty, setControl() has
    // nothing to act on.
    co_await wait(1.5f);
    PlayerCar = World::instance().findWithTag("Player");
}

void StartGame::update() {
    const float dt = Time::deltaTime();
    Camera* intro = Cam.get();
    // The flag keeps this warning from being logged on every frame.
    if (!intro && !warnedNoIntro_) {
        Log::warning("StartGame: no intro camera; the count-down starts at once");
        warnedNoIntro_ = true;
    }
    // The count runs on past the release at -1 until timeLeft falls below -2, repeating the
    // release each frame. After that it no longer touches control or FinishTimer.
    if ((!intro || !intro->enabled()) && timeLeft >= -2) countDown(dt);
    // Comes after countDown(), so the frame that releases the car already counts towards the time.
    if (!FinishTimer) {
        Timelap += dt;
        const race::LabelText clock = race::clockText(Timelap);
        if (Text* t = timelaptxt.get()) progress::assignText(t->text, clock);
        if (Text* t = FinishTimerTxt.get()) progress::assignText(t->text, clock);
    }
}

void StartGame::countDown(float dt) {
    if (Camera* intro = Cam.get()) intro->gameObject().setActive(false);
    if (GameObject* panel = Tlight.get()) panel->setActive(true);
    // Control is taken away on each frame of the count; from -1 on, the same call gives it back
    // below.
    setControl(false);
    if (GameObject* ui = ControlUI.get()) ui->setActive(true);
    timeLeft -= dt;
    // Separate tests, not a chain: a long frame from 2.5 to 0.9 lights the first two lamps
    // together.
    if (timeLeft <= 2) light(0);
    if (timeLeft <= 1) light(1);
    if (timeLeft <= 0) light(2);
    if (timeLeft <= -1) {
        if (GameObject* panel = Tlight.get()) panel->setActive(false);
        FinishTimer = false;
        setControl(true);
    }
}

void StartGame::setControl(bool can) {
    if (GameObject* car = PlayerCar.get())
        if (auto* controller = car->getComponent<VehicleController>()) controller->canControl = can;
}

void StartGame::light(int lamp) {
    // A scene may have fewer lamps than three; the missing ones are skipped.
    if (lamp >= static_cast<int>(Trafficlight.size())) return;
    Image* image = Trafficlight[lamp].get();
    if (!image) return;
    // A lamp without a sprite of its own keeps its picture and just turns white.
    if (lamp < static_cast<int>(Lights.size())) image->sprite = Lights[lamp];
    image->color = Color::white();
}

namespace {
const ComponentRegistrar<StartGame> reg("StartGame", [](auto& t) {
    t.field("Cam", &StartGame::Cam);
    t.field("Tlight", &StartGame::Tlight);
    t.field("FinishWindow", &StartGame::FinishWindow);
    t.field("Trafficlight", &StartGame::Trafficlight);
    t.field("Lights", &StartGame::Lights);
    t.field("timeLeft", &StartGame::timeLeft);
    t.field("ControlUI", &StartGame::ControlUI);
    t.field("timelaptxt", &StartGame::timelaptxt);
    t.field("FinishTimerTxt", &StartGame::FinishTimerTxt);
    t.field("Timelap", &StartGame::Timelap);
    t.field("FinishTimer", &StartGame::FinishTimer);
    t.field("Position", &StartGame::Position);
    t.field("Percentage", &StartGame::Percentage);
    t.field("PlayerCar", &StartGame::PlayerCar);
});
} // namespace
