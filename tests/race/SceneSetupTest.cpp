// The race's set-up components that act once when the scene starts.
#include <string>

#include "RaceFixture.h"
#include "platform/core/Layers.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "race/ObstaclesMainCs.h"
#include "race/RaceRewardDoubler.h"
#include "race/TimeTrailCanvasDestroyer.h"

using namespace engine;
using racetest::RaceFixture;

using ObstacleCopies = RaceFixture;

// Follows one copier through a scene with two tagged obstacles and one untagged object, then adds
// a second copier to show that the first one's copies are not picked up.
TEST_F(ObstacleCopies, EveryObstacleGetsOneFollowingCopyOnTheEyeCameraLayer) {
    auto mesh = Mesh::create();
    GameObject* parent = make("Props");
    GameObject* cone = make("Cone", "Obstacle");
    cone->transform().setParent(&parent->transform());
    cone->transform().setLocalPosition({3, 0, 4});
    cone->transform().setLocalEulerAngles({0, 30, 0});
    // The uneven scale exposes a copy that applies the obstacle's scale a second time: as a child
    // it would come out at {4, 1, 0.25} instead of {2, 1, 0.5}.
    cone->transform().setLocalScale({2, 1, 0.5f});
    cone->addComponent<MeshFilter>()->setSharedMesh(mesh);
    GameObject* barrel = make("Barrel", "Obstacle");
    barrel->transform().setPosition({-5, 0, 1});
    barrel->addComponent<MeshFilter>()->setSharedMesh(mesh);
    // The tree has a mesh but not the Obstacle tag, so the count of two below shows that the tag
    // decides, not the mesh.
    make("Tree")->addComponent<MeshFilter>()->setSharedMesh(mesh);
    auto* copier = make("Copier")->addComponent<ObstaclesMainCs>();
    frames(1);

    EXPECT_EQ(copier->obstacles.size(), 2u);
    EXPECT_EQ(copier->eyeCamLayer, Layers::index("EyeCamLayer"));
    ASSERT_EQ(cone->transform().childCount(), 1);
    GameObject& copy = cone->transform().child(0)->gameObject();
    EXPECT_EQ(copy.name(), "DuplicatedObstacle");
    // The copy carries a tag of its own; with the obstacle's tag, the second copier below would
    // count it as another obstacle.
    EXPECT_EQ(copy.tag(), "DuplicatedObstacle");
    EXPECT_EQ(copy.layer(), Layers::index("EyeCamLayer"));
    EXPECT_EQ(copy.getComponent<MeshFilter>()->sharedMesh, mesh);
    EXPECT_NE(copy.getComponent<MeshRenderer>(), nullptr);
    EXPECT_TRUE(copy.getComponent<MeshRenderer>()->materials.empty());
    // Under an unscaled parent the copy has exactly the obstacle's size and placement, and follows it.
    EXPECT_NEAR(distance(copy.transform().position(), cone->transform().position()), 0.0f, 1e-4f);
    EXPECT_NEAR(distance(copy.transform().lossyScale(), cone->transform().lossyScale()), 0.0f, 1e-4f);
    // No frame runs between this move and the check, so the copy has to follow through its parent
    // transform and not through a per-frame update.
    cone->transform().setPosition({10, 2, 10});
    EXPECT_NEAR(distance(copy.transform().position(), Vec3{10, 2, 10}), 0.0f, 1e-4f);
    EXPECT_EQ(barrel->transform().childCount(), 1);

    // Copies are not obstacles: a second copier finds the same two.
    auto* again = make("Copier2")->addComponent<ObstaclesMainCs>();
    frames(1);
    EXPECT_EQ(again->obstacles.size(), 2u);
}

TEST_F(ObstacleCopies, ASceneWithoutObstaclesCreatesNothing) {
    make("Copier")->addComponent<ObstaclesMainCs>();
    frames(1);
    EXPECT_EQ(w.find("DuplicatedObstacle"), nullptr);
}

using RewardDoubler = RaceFixture;

TEST_F(RewardDoubler, DoublesTheFigureOnItsLabel) {
    // A whole result is written without decimals, so 12.5 becomes 25. Text that is not a number
    // stays as it is and is reported in the log, which the check after the loop looks for.
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {{"500", "1000"}, {"12.5", "25"}, {"0", "0"}, {"800", "1600"}, {"coins", "coins"}};
    for (const Case& c : cases) {
        GameObject* o = make("Reward");
        o->addComponent<Text>()->text = c.before;
        o->addComponent<RaceRewardDoubler>();
        frames(1);
        EXPECT_EQ(o->getComponent<Text>()->text, c.after) << c.before;
        w.destroy(o);
    }
    EXPECT_TRUE(Log::contains("holds no number"));
}

using RaceOnlyObjects = RaceFixture;

TEST_F(RaceOnlyObjects, ATimeTrialRemovesThemAndARaceKeepsThem) {
    // An empty mode counts as not being a time trial, so the object stays.
    for (const char* mode : {"Time", "Race", ""}) {
        PrefsStore::instance().setString("GameMode", mode);
        make("OpponentsHud")->addComponent<TimeTrailCanvasDestroyer>();
        frames(2);
        EXPECT_EQ(w.find("OpponentsHud") != nullptr, std::string(mode) != "Time") << mode;
        // A survivor has to go before the next round, or find would return it and hide a wrongly
        // removed new one.
        if (GameObject* o = w.find("OpponentsHud")) w.destroy(o);
        frames(1);
    }
}
