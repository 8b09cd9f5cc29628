// The race information on a small course built in code: the live place from the gates each car drove out
// of and its distance to the next, the map's dots, and the finish panel's words. Trigger exits are handed
// to the cars as the physics would.
#include <string>

#include "RaceFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/MapView.h"
#include "platform/ui/Text.h"
#include "race/RaceInfo.h"
#include "race/RaceTracker.h"
#include "race/StartGame.h"

using namespace engine;

namespace {

class RaceInfoCourse : public racetest::RaceFixture {
  protected:
    void SetUp() override {
        RaceFixture::SetUp();
        PrefsStore::instance().setString("GameMode", "Race");
        GameObject* wpc = make("W-P-C");
        for (int i = 0; i < 6; ++i) {
            GameObject* v = make("Gate", "Pos");
            v->transform().setParent(&wpc->transform());
            v->transform().setPosition({i * 100.0f, 0, 0});
            gates[i] = v->addComponent<BoxCollider>();
            gates[i]->isTrigger = true;
        }
        player = make("Car0", "Player");
        player->transform().setPosition({-10, 0, 0});
        GameObject* grid = make("AICars");
        for (int i = 0; i < 2; ++i) {
            rivals[i] = make(i == 0 ? "AI 11" : "AI 14");
            rivals[i]->transform().setParent(&grid->transform());
        }
        rivals[0]->transform().setPosition({-20, 0, 4});
        rivals[1]->transform().setPosition({-5, 0, 4});
        start = make("Main Camera")->addComponent<StartGame>();
        GameObject* hud = make("Hud");
        map = make("Map")->addComponent<MapView>();
        map->transform().setParent(&hud->transform());
        board = make("LivePlace")->addComponent<Text>();
        words = make("PlaceWords")->addComponent<Text>();
        info = make("RaceInfo")->addComponent<RaceInfo>();
        info->Gates = wpc;
        info->Opponents = grid;
        info->Map = map;
        info->Hud = hud;
        info->PlaceText = board;
        info->PlaceWords = words;
        info->Race = start;
        frames(3); // the cars are taken one frame in, and shown from the next
    }

    void exit(GameObject* car, int gate) {
        car->getComponent<RaceTracker>()->onTriggerExit(*gates[gate]);
        frames(1);
    }

    BoxCollider* gates[6] = {};
    GameObject* player = nullptr;
    GameObject* rivals[2] = {};
    StartGame* start = nullptr;
    MapView* map = nullptr;
    Text* board = nullptr;
    Text* words = nullptr;
    RaceInfo* info = nullptr;
};

} // namespace

TEST_F(RaceInfoCourse, LivePlaceFollowsGatesThenDistance) {
    // On the grid the rival nearest the line leads.
    EXPECT_EQ(info->cars(), 3);
    EXPECT_EQ(info->place(), 2);
    EXPECT_EQ(board->text, "2 / 3");

    exit(player, 0);
    EXPECT_EQ(info->place(), 1);
    EXPECT_EQ(info->checkpoint(), 0); // the start line itself is not a checkpoint of the lap
    exit(rivals[1], 0);
    exit(rivals[1], 1);
    EXPECT_EQ(info->place(), 2);
    // Driving back out of a gate already passed gains nothing.
    exit(player, 0);
    EXPECT_EQ(player->getComponent<RaceTracker>()->passed, 1);
    EXPECT_EQ(info->place(), 2);
    // Level on gates: the one nearer gate 2 is ahead.
    exit(player, 1);
    player->transform().setPosition({150, 0, 0});
    rivals[1]->transform().setPosition({120, 0, 0});
    frames(1);
    EXPECT_EQ(info->place(), 1);
    EXPECT_EQ(info->checkpoint(), 1);
    EXPECT_EQ(info->checkpoints(), 6);

    // The map: the player's dot first, then the opponents', where the cars are.
    ASSERT_EQ(map->dots.size(), 3u);
    EXPECT_EQ(map->dots[0], Vec2(150, 0));
    EXPECT_EQ(map->dots[1], Vec2(-20, 4));
    EXPECT_EQ(map->dots[2], Vec2(120, 0));
    EXPECT_EQ(map->dotColors[0], info->PlayerColor);

    // An opponent gone leaves the count and the map.
    w.destroy(rivals[0]);
    frames(2);
    EXPECT_EQ(info->cars(), 2);
    EXPECT_EQ(map->dots.size(), 2u);
    EXPECT_EQ(board->text, "1 / 2");
}

TEST_F(RaceInfoCourse, TheFinishShowsItsOwnPlaceInWordsAndHidesTheMap) {
    start->timeLeft = -3; // past the count-down
    start->FinishTimer = false;
    exit(player, 0);
    frames(1);
    EXPECT_TRUE(map->gameObject().activeInHierarchy());
    EXPECT_EQ(words->text, "");
    // One opponent finished first, whatever the live standings said.
    start->Position = 1;
    start->FinishTimer = true;
    frames(1);
    EXPECT_EQ(words->text, "SECOND PLACE");
    EXPECT_EQ(board->text, "2 / 3");
    EXPECT_FALSE(map->gameObject().activeInHierarchy());
    EXPECT_FALSE(info->wrongWay());
    // A second finish decides again, and the words follow it.
    start->Position = 0;
    frames(1);
    EXPECT_EQ(words->text, "FIRST PLACE");
}
