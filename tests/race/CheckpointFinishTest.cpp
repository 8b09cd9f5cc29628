// Checkpoint counting, the arming of the finish line and the finish decision, on a small race scene built
// in code; the trigger exits are handed to the cars as the physics would.
#include <string>

#include "RaceFixture.h"
#include "camera/CameraChanger.h"
#include "garage/CustomStore.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Animator.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/FollowCamera.h"
#include "race/StartGame.h"
#include "race/WheelColliderSelector.h"

using namespace engine;

namespace {

// Holds a line and seventeen further checkpoints, a player and one opponent, and the window,
// labels and camera that the finish touches. Only the tag of volume 0 tells an unarmed line from
// an armed one, so tests either drive the player through enough volumes or set the tag themselves.
class Checkpoints : public racetest::RaceFixture {
  protected:
    void SetUp() override {
        RaceFixture::SetUp();
        GameObject* wpc = make("W-P-C");
        for (int i = 0; i < 18; ++i) {
            // The line starts with the same tag as the other volumes, so it counts as a checkpoint
            // until it is armed.
            GameObject* v = make(i == 0 ? "StartLine" : "Pos", "Pos");
            v->transform().setParent(&wpc->transform());
            v->transform().setPosition({i * 100.0f, 0, 500});
            auto* box = v->addComponent<BoxCollider>();
            box->isTrigger = true;
            volumes[i] = box;
        }
        GameObject* camera = make("Main Camera");
        camera->addComponent<FollowCamera>();
        start = camera->addComponent<StartGame>();
        controls = make("Controls");
        start->ControlUI = controls;
        hud = make("CarHud");
        GameObject* window = make("FinishWindow");
        auto* states = window->addComponent<Animator>();
        // Two states, so that the finish shows up as a change of the state name.
        states->states = {AnimatorState{"Hidden", nullptr, 1}, AnimatorState{"Finishwindow", nullptr, 1}};
        for (const char* label : {"Place", "WinText", "Coin", "XP"}) {
            GameObject* o = make(label);
            o->transform().setParent(&window->transform());
            // A marker text: a label that still reads "scene" after a finish was not written by
            // it. The case with an unknown mode depends on this.
            o->addComponent<Text>()->text = "scene";
        }
        make("DriveCanvas")->addComponent<CameraChanger>();
        GameObject* tool = make("CustmizeTool");
        tool->addComponent<CustomStore>()->Finishtext = {"won", "lost"};
        player = make("Car0", "Player")->addComponent<WheelColliderSelector>();
        rival = make("AI 11")->addComponent<WheelColliderSelector>();
        PrefsStore::instance().setString("GameMode", "Race");
        PrefsStore::instance().setString("CurrentLevel", "Level7");
        PrefsStore::instance().setFloat("Coin", 500);
        // Eight frames of 0.0625 s make 0.5 s; the wait of 0.3 s would already be over in the
        // fifth, at 0.3125 s.
        frames(8); // past the 0.3 s wait for the finish texts
        // Drops the messages of the set-up, so that a log check sees only what the test itself
        // caused.
        Log::clear();
        start->FinishTimer = false; // racing
    }

    // Calls the handler directly, once per exit. Repeating one volume is allowed and each repeat
    // counts, as the thirty exits of the opponent show.
    void exit(WheelColliderSelector* car, int volume, int times = 1) {
        for (int i = 0; i < times; ++i)
            car->onTriggerExit(*volumes[volume]);
    }
    // The name must belong to an object of the scene with a Text; the lookup is not checked.
    std::string label(const char* name) { return w.find(name)->getComponent<Text>()->text; }
    std::string lineTag() { return volumes[0]->gameObject().tag(); }

    BoxCollider* volumes[18] = {};
    StartGame* start = nullptr;
    WheelColliderSelector* player = nullptr;
    WheelColliderSelector* rival = nullptr;
    GameObject* controls = nullptr;
    GameObject* hud = nullptr;
};

TEST_F(Checkpoints, ThePlayersSixteenthCheckpointArmsTheLine) {
    EXPECT_EQ(player->F1, "won");
    EXPECT_EQ(player->F2, "lost");
    exit(rival, 3, 30); // opponents count their own checkpoints but never arm the line
    EXPECT_EQ(rival->PosCount, 30);
    EXPECT_EQ(lineTag(), "Pos");
    // The unarmed line counts too: volume 0 and volumes 1 to 14 make 15, one short of arming.
    // Volume 15 is then the sixteenth.
    exit(player, 0);
    for (int v = 1; v < 15; ++v)
        exit(player, v);
    EXPECT_EQ(player->PosCount, 15);
    EXPECT_EQ(lineTag(), "Pos");
    // An opponent leaving the unarmed line only counts a checkpoint.
    exit(rival, 0);
    EXPECT_EQ(start->Position, 0);
    EXPECT_EQ(rival->PosCount, 31);
    exit(player, 15);
    EXPECT_EQ(lineTag(), "Finish");
    // A seventeenth checkpoint still counts, but must leave the line armed.
    exit(player, 16);
    EXPECT_EQ(lineTag(), "Finish");
    EXPECT_EQ(player->PosCount, 17);
    // The fixture never assigns these two references; the car has found both objects by itself.
    EXPECT_EQ(player->WP.get(), w.find("W-P-C"));
    EXPECT_EQ(player->Hud.get(), hud);
    // The armed line is no checkpoint: an opponent leaving it twice is counted twice as finished.
    exit(rival, 0, 2);
    EXPECT_EQ(start->Position, 2);
    EXPECT_EQ(rival->PosCount, 31);
}

TEST_F(Checkpoints, ALossShowsThePlaceAndPaysNothing) {
    // Arms the line by hand, which spares the sixteen checkpoints.
    volumes[0]->gameObject().setTag("Finish");
    exit(rival, 0);
    auto* second = make("AI 14")->addComponent<WheelColliderSelector>();
    // This car joined after the set-up frames, so it gets a frame of its own before it is used.
    frames(1);
    second->onTriggerExit(*volumes[0]);
    start->Timelap = 75;
    exit(player, 0);
    // The place is one more than the opponents already counted at the line: two have finished, so
    // the player is third.
    EXPECT_EQ(label("Place"), "3");
    EXPECT_EQ(label("WinText"), "lost");
    EXPECT_EQ(label("Coin"), "0");
    EXPECT_EQ(label("XP"), "0");
    EXPECT_EQ(PrefsStore::instance().getString("Level7"), "");
    EXPECT_EQ(PrefsStore::instance().getFloat("Coin"), 500);
    EXPECT_EQ(PrefsStore::instance().getInt("xp"), 0);
    // The finish steps ran all the same.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.02f);
    EXPECT_TRUE(start->FinishTimer);
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_FALSE(hud->activeSelf());
    // Time now runs at 0.02, so this frame is worth only 0.0625 × 0.02 = 0.00125 s of game time.
    // The window has to switch within it.
    frames(1);
    EXPECT_EQ(w.find("FinishWindow")->getComponent<Animator>()->currentStateName(), "Finishwindow");
}

TEST_F(Checkpoints, AWinMarksTheLevelAndPaysEachTime) {
    volumes[0]->gameObject().setTag("Finish");
    exit(player, 0);
    EXPECT_EQ(label("Place"), "1");
    EXPECT_EQ(label("WinText"), "won");
    EXPECT_EQ(label("Coin"), "1000");
    EXPECT_EQ(label("XP"), "800");
    // The mark is stored under the value of "CurrentLevel", so the level's name is itself the key.
    EXPECT_EQ(PrefsStore::instance().getString("Level7"), "Complete");
    // The 500 coins of the fixture plus the reward of 1000; a second finish adds another 1000 and
    // gives 2500.
    EXPECT_EQ(PrefsStore::instance().getFloat("Coin"), 1500);
    EXPECT_EQ(PrefsStore::instance().getInt("xp"), 800);
    // The camera took the finish mount on the player's car.
    GameObject* camera = w.find("Main Camera");
    EXPECT_EQ(camera->transform().parent(), &player->transform());
    EXPECT_EQ(camera->transform().localPosition(), (Vec3{2, 1, 3}));
    EXPECT_FALSE(camera->getComponent<FollowCamera>()->enabled());
    // Driving out of the line again runs the finish again, the reward included.
    exit(player, 0);
    EXPECT_EQ(PrefsStore::instance().getFloat("Coin"), 2500);
    EXPECT_EQ(PrefsStore::instance().getString("Level7"), "Complete");
}

TEST_F(Checkpoints, ATimeTrialWinsWithinTheLimitAndAnUnknownModeDecidesNothing) {
    struct Case {
        const char* mode;
        float time;
        const char* win;
        float coins;
    } cases[] = {{"City", 10.0f, "scene", 500}, {"Time", 60.0f, "won", 1500}, {"Time", 60.01f, "lost", 500}};
    // The City case has to come first: it expects the labels untouched, and the finishes after it
    // overwrite them. The limit belongs to the win, so 60 s wins and 60.01 s loses.
    for (const Case& c : cases) {
        PrefsStore::instance().setString("GameMode", c.mode);
        PrefsStore::instance().setFloat("LevelTime", 60);
        // Set back for each case, or the 1500 left by the win would carry over into the next one.
        PrefsStore::instance().setFloat("Coin", 500);
        PrefsStore::instance().setString("Level7", "");
        volumes[0]->gameObject().setTag("Finish");
        start->Timelap = c.time;
        exit(player, 0);
        // The player's own finishes do not raise the count of finished cars, so three in a row all
        // show place 1.
        EXPECT_EQ(label("Place"), "1") << c.mode << c.time;
        EXPECT_EQ(label("WinText"), c.win) << c.mode << c.time;
        EXPECT_EQ(PrefsStore::instance().getFloat("Coin"), c.coins) << c.mode << c.time;
        if (std::string(c.mode) == "City") {
            EXPECT_EQ(label("Coin"), "scene");
        }
    }
}

TEST_F(Checkpoints, OtherVolumesAreIgnored) {
    GameObject* other = make("Marker", "Untagged");
    auto* box = other->addComponent<BoxCollider>();
    box->isTrigger = true;
    player->onTriggerExit(*box);
    rival->onTriggerExit(*box);
    EXPECT_EQ(player->PosCount, 0);
    EXPECT_EQ(start->Position, 0);
    // An unchanged time scale shows that the finish steps did not run, since they slow time to
    // 0.02.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Checkpoints, AWinWithoutALevelKeyPaysAndSaysSo) {
    PrefsStore::instance().setString("CurrentLevel", "");
    // Runs the finish decision directly, without a trigger exit. The reward does not depend on the
    // level name: 500 + 1000 coins are there, while no completion mark is stored.
    player->PosCheck();
    EXPECT_EQ(PrefsStore::instance().getFloat("Coin"), 1500);
    EXPECT_FALSE(PrefsStore::instance().get("").has_value());
    EXPECT_TRUE(Log::contains("no \"CurrentLevel\""));
}

} // namespace
