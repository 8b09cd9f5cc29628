/*
 * Checks how CameraChanger moves one camera between following the player's car and being mounted
 * on it, and separately checks the skid formula. The camera tests build a small scene, run frames
 * until the changer has found the car, then press its buttons and inspect the camera's parent,
 * local position and FollowCamera state. CamChange is checked beside the visible view because the
 * two can differ.
 */
#include "camera/CameraChanger.h"
#include "../../race/RaceFixture.h"
#include "camera/WheelSkid.h"
#include "frontend/DontdestroyOnLoadAccessor.h"
#include "platform/app/GameLoop.h"
#include "platform/vehicle/FollowCamera.h"
#include "race/WheelColliderSelector.h"

using namespace engine;

namespace {

using CameraMounts = racetest::RaceFixture;

TEST_F(CameraMounts, TheTallCarGetsAHigherFollowCameraAndOthersKeepTheirs) {
    for (int number : {32, 7}) {
        // Clears the first round's objects, so the second car is not confused with the one kept
        // before it.
        engine::GameLoop::resetAll();
        make("Keeper")->addComponent<DontdestroyOnLoadAccessor>();
        GameObject* kept = make("KeptCar", "Player");
        kept->addComponent<WheelColliderSelector>()->CarNumber = number;
        w.markPersistent(*kept);
        auto* follow = make("Main Camera")->addComponent<FollowCamera>();
        // Set before the changer's first frame, so car 7 can be seen to keep them while car 32
        // gets 3.5 and 1.
        follow->height = 2;
        follow->heightOffset = 0.5f;
        auto* changer = make("DriveCanvas")->addComponent<CameraChanger>();
        frames(1);
        EXPECT_EQ(changer->CurCar.get(), kept);
        EXPECT_EQ(follow->target.get(), kept);
        EXPECT_EQ(follow->height, number == 32 ? 3.5f : 2.0f) << number;
        EXPECT_EQ(follow->heightOffset, number == 32 ? 1.0f : 0.5f) << number;
    }
}

TEST_F(CameraMounts, ALookBackLastsItsWaitInGameTime) {
    GameObject* car = make("Car0", "Player");
    car->transform().setPosition({10, 0, 0});
    auto* follow = make("Main Camera")->addComponent<FollowCamera>();
    auto* changer = make("DriveCanvas")->addComponent<CameraChanger>();
    frames(5); // the car is picked up after 0.2 s
    ASSERT_EQ(changer->CurCar.get(), car);
    // Slowed only after the pick-up, whose own wait would otherwise be stretched too.
    Time::setTimeScale(0.02f);
    changer->BackCamera();
    EXPECT_EQ(follow->transform().parent(), &car->transform());
    EXPECT_EQ(follow->transform().localPosition(), (Vec3{0, 1.1f, -2.6f}));
    frames(15, 3.2); // 48 s of real time is 0.96 s of game time
    EXPECT_EQ(follow->transform().parent(), &car->transform());
    // Two more frames make 54.4 s of real time, or 1.088 s of game time, which is past the wait.
    frames(2, 3.2);
    EXPECT_EQ(follow->transform().parent(), nullptr);
    EXPECT_TRUE(follow->enabled());
    EXPECT_EQ(follow->target.get(), car);
    EXPECT_FALSE(changer->CamChange);
}

// The bonnet toggle, a look-back during it and the finish view share one camera: only the toggle reads or
// changes CamChange, and nothing leaves the finish view but the toggle.
TEST_F(CameraMounts, TheBonnetToggleIsTheOnlyOneToRecordItsView) {
    GameObject* car = make("Car0", "Player");
    car->transform().setPosition({10, 0, 0});
    auto* follow = make("Main Camera")->addComponent<FollowCamera>();
    auto* changer = make("DriveCanvas")->addComponent<CameraChanger>();
    Transform& cam = follow->transform();
    frames(5);
    auto expectFollowing = [&](const char* when) {
        EXPECT_EQ(cam.parent(), nullptr) << when;
        EXPECT_TRUE(follow->enabled()) << when;
        EXPECT_EQ(follow->target.get(), car) << when;
    };
    // A mounted camera must have its follow component off, or that would move it away from the
    // mount.
    auto expectMounted = [&](Vec3 at, const char* when) {
        EXPECT_EQ(cam.parent(), &car->transform()) << when;
        EXPECT_FALSE(follow->enabled()) << when;
        EXPECT_EQ(cam.localPosition(), at) << when;
    };

    changer->ChangeCamera();
    expectMounted({0, 1.1f, 2.3f}, "bonnet");
    changer->ChangeCamera();
    expectFollowing("bonnet twice");
    EXPECT_FALSE(changer->CamChange);

    changer->ChangeCamera();
    changer->BackCamera();
    expectMounted({0, 1.1f, -2.6f}, "look-back over the bonnet view");
    frames(17);
    expectFollowing("after the look-back");
    // The look-back ended in the following view but left the bonnet flag set, so the next toggle
    // only clears the flag.
    EXPECT_TRUE(changer->CamChange);
    changer->ChangeCamera(); // hands back again: no visible change
    expectFollowing("toggle after the look-back");
    EXPECT_FALSE(changer->CamChange);

    changer->FinishCamera();
    expectMounted({2, 1, 3}, "finish");
    // Far longer than the 17 frames that ended the look-back, so no timer is bringing the camera
    // back.
    frames(40);
    expectMounted({2, 1, 3}, "finish, later");
    changer->ChangeCamera();
    expectMounted({0, 1.1f, 2.3f}, "toggle after the finish");
    EXPECT_TRUE(changer->CamChange);
    // This time the flag is set when the finish view begins, so the toggle leads to following
    // instead of the bonnet.
    changer->FinishCamera();
    changer->ChangeCamera();
    expectFollowing("toggle after the finish, bonnet on");
    EXPECT_FALSE(changer->CamChange);
}

TEST_F(CameraMounts, WithoutAPlayersCarTheButtonsDoNothing) {
    auto* follow = make("Main Camera")->addComponent<FollowCamera>();
    auto* changer = make("DriveCanvas")->addComponent<CameraChanger>();
    frames(5);
    ASSERT_FALSE(changer->CurCar);
    changer->ChangeCamera();
    changer->BackCamera();
    changer->FinishCamera();
    // Long enough for a look-back to have run out, so a wrongly started one would have had time to
    // act.
    frames(20);
    EXPECT_FALSE(changer->CamChange);
    EXPECT_TRUE(follow->enabled());
    EXPECT_EQ(follow->transform().parent(), nullptr);
}

// The expected amounts follow |lateral| + max(0, 10 − |forward|) × |wheel − forward| × 10. The
// function works on plain numbers, so no scene is needed.
TEST(SkidAmount, SidewaysSpeedPlusSpinThatFadesWithSpeed) {
    struct Case {
        float lateral, forward, wheel, amount;
    } cases[] = {
        {0, 5, 5, 0},          // rolling: no skid
        {-0.6f, 5, 5, 0.6f},   // sliding sideways, either way
        {0, 0, 1, 100},        // spinning at a standstill: 10 × 1 × 10
        {0, 9, 8, 10},         // (10 − 9) × 1 × 10
        {0, 12, 0, 0},         // above 10 m/s spin counts for nothing
        {0.2f, -3, -1, 140.2f} // reversing: (10 − 3) × 2 × 10 + 0.2
    };
    for (const Case& c : cases)
        EXPECT_NEAR(skidAmount(c.lateral, c.forward, c.wheel), c.amount, 1e-3f)
            << c.lateral << " " << c.forward;
}

} // namespace
