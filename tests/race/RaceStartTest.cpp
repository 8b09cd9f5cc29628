// The count-down after the intro camera, the lamps, the release of the car and of the opponents, the clock.
#include <string>

#include "RaceFixture.h"
#include "platform/app/GameLoop.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/AiDriver.h"
#include "platform/vehicle/VehicleController.h"
#include "race/AIStarter.h"
#include "race/StartGame.h"
#include "race/StopGame.h"

using namespace engine;

namespace {

// Builds the start scene on demand instead of in SetUp, because the mode and the time limit differ
// between tests and are written to the preferences before StartGame is added.
class RaceStart : public racetest::RaceFixture {
  protected:
    void build(const char* mode, float levelTime = 90) {
        PrefsStore::instance().setString("GameMode", mode);
        PrefsStore::instance().setFloat("LevelTime", levelTime);
        intro = make("IntroCamera")->addComponent<Camera>();
        panel = make("TrafficLight");
        panel->setActive(false);
        controls = make("Controls");
        controls->setActive(false);
        make("TimerTxt")->addComponent<Text>();
        place = make("PlaceTxt")->addComponent<Text>();
        // A marker text, so that a label cleared by a race or rewritten by a time trial can be
        // told from one left alone.
        place->text = "scene";
        for (int i = 0; i < 3; ++i) {
            lamps[i] = make("Lamp")->addComponent<Image>();
            lamps[i]->transform().setParent(&panel->transform());
            // Each lamp has its own sprite object, which lets litLamp decide by pointer whether
            // that lamp shows its lit picture.
            lit[i] = std::make_shared<Sprite>();
        }
        car = make("Car0", "Player")->addComponent<VehicleController>();
        GameObject* rivalCar = make("AI 11");
        driver = rivalCar->addComponent<AiDriver>();
        driver->setEnabled(false);
        rivalCar->addComponent<AIStarter>();
        start = make("Main Camera")->addComponent<StartGame>();
        start->Cam = intro;
        start->Tlight = panel;
        start->ControlUI = controls;
        start->Trafficlight = {lamps[0], lamps[1], lamps[2]};
        start->Lights = {lit[0], lit[1], lit[2]};
    }
    bool litLamp(int i) const { return lamps[i]->sprite == lit[i]; }

    Camera* intro = nullptr;
    GameObject* panel = nullptr;
    GameObject* controls = nullptr;
    Text* place = nullptr;
    Image* lamps[3] = {};
    std::shared_ptr<Sprite> lit[3];
    VehicleController* car = nullptr;
    AiDriver* driver = nullptr;
    StartGame* start = nullptr;
};

TEST_F(RaceStart, LampsAtTwoThreeAndFourSecondsAndReleaseAtFive) {
    build("Race");
    frames(40); // 2.5 s of intro: nothing counts, and the car has been found
    EXPECT_EQ(start->timeLeft, 4);
    EXPECT_EQ(start->PlayerCar.get(), &car->gameObject());
    EXPECT_EQ(place->text, "");
    EXPECT_FALSE(panel->activeSelf());

    intro->setEnabled(false);
    // This is the first frame that counts, so the 31 frames further down bring the total to 32,
    // which is 2 s.
    frames(1);
    EXPECT_FALSE(intro->gameObject().activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(controls->activeSelf());
    EXPECT_FALSE(car->canControl);
    // Frames of 1/16 s: after n frames timeLeft is 4 − n/16.
    frames(31); // 2.0 s
    EXPECT_TRUE(litLamp(0));
    EXPECT_FALSE(litLamp(1));
    frames(16); // 1.0 s
    EXPECT_TRUE(litLamp(1));
    EXPECT_FALSE(litLamp(2));
    frames(16); // 0.0 s
    EXPECT_TRUE(litLamp(2));
    // Now 79 frames have counted: 4 − 79/16 = −0.9375. A sixteenth is exact in binary, so no
    // rounding error builds up and the 80th frame lands on −1 exactly.
    frames(15); // −0.9375 s: still held, no clock
    EXPECT_FALSE(car->canControl);
    EXPECT_TRUE(start->FinishTimer);
    EXPECT_FALSE(driver->enabled());
    frames(1); // −1: released in this frame
    EXPECT_TRUE(car->canControl);
    EXPECT_FALSE(start->FinishTimer);
    EXPECT_FALSE(panel->activeSelf());
    // The race clock already runs in the release frame, so it holds one frame's time and not zero.
    EXPECT_EQ(start->Timelap, 0.0625f);
    // The opponent's driver is checked one frame after the player's car is released.
    frames(1);
    EXPECT_TRUE(driver->enabled());

    // The clock: 61.9 s reads 01:01; the count-down block ends below −2 and nothing holds the car again.
    start->Timelap = 61.9f - 0.0625f;
    frames(1);
    EXPECT_EQ(start->timelaptxt->text, "01:01");
    // The 15th of these frames takes timeLeft to −2.0625, past the end of the count-down block;
    // the other 25 show that the car stays released.
    frames(40);
    EXPECT_LT(start->timeLeft, -2);
    EXPECT_TRUE(car->canControl);
}

TEST_F(RaceStart, ATimeTrialShowsItsLimit) {
    struct Case {
        float limit;
        const char* text;
    } cases[] = {{90, "01:30 Time"}, {3725, "02:05 Time"}, {120, "02:00 Time"}};
    for (const Case& c : cases) {
        // build creates the whole scene again, so the objects of the previous case have to go
        // first.
        engine::GameLoop::resetAll();
        build("Time", c.limit);
        // The intro camera is still enabled here: the limit must appear before the count-down
        // begins, so one frame is enough.
        frames(1);
        EXPECT_EQ(place->text, c.text);
    }
}

TEST_F(RaceStart, LeavingAPausedRaceRestoresTheTimeScale) {
    auto* stop = make("StopGame")->addComponent<StopGame>();
    frames(1);
    EXPECT_TRUE(Log::contains("StopGame: no music clips"));
    stop->StopGameF(0);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // The time scale is global and would stay at 0 in the next scene if leaving did not set it
    // back to 1.
    stop->exit();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(w.sceneLoadPending());
}

} // namespace
