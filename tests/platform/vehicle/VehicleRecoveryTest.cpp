// A car that cannot go on is put back on the route past its last checkpoint: upside down, stuck against
// a wall with the throttle open, fallen out of the world, or when asked.
#include "VehicleTestSupport.h"

#include "platform/input/Input.h"
#include "platform/vehicle/VehicleRecovery.h"
#include "platform/vehicle/WaypointRoute.h"

using namespace engine;
using engine::testing::DriveTest;

namespace {

class VehicleRecoveryTest : public DriveTest {
  protected:
    void SetUp() override {
        DriveTest::SetUp();
        ground({}, 0, {400, 1, 1200});
        // A straight route along +z and a checkpoint across it at z = 0.
        GameObject* route = World::instance().createObject("Route");
        for (int i = 0; i < 12; ++i) {
            GameObject* p = World::instance().createObject("P" + std::to_string(i));
            p->transform().setParent(&route->transform());
            p->transform().setPosition({0, 0.5f, -500.0f + 100.0f * float(i)});
        }
        route->addComponent<WaypointRoute>();
        GameObject* gate = World::instance().createObject("Gate 1");
        gate->setTag("Pos");
        gate->transform().setPosition({0, 2.5f, 0});
        auto* box = gate->addComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {20, 5, 2};
        car_ = car({0, 0.1f, -30});
        recovery_ = car_->gameObject().addComponent<VehicleRecovery>();
        run(0.5f);
    }
    void TearDown() override {
        Input::reset();
        DriveTest::TearDown();
    }
    // Drives through the checkpoint and stops 20 m past it, off to the side.
    void passTheCheckpoint() {
        car_->body()->setVelocity({0, 0, 15});
        runUntil([&] { return car_->transform().position().z > 20; }, 10);
        car_->body()->setPosition({7, 0.1f, 25});
        car_->body()->setVelocity({});
        run(0.5f);
    }
    // Put back: upright, at rest, on the route 6 m past the checkpoint, facing along it.
    void expectPutBack() {
        const Transform& t = car_->transform();
        EXPECT_GT(t.up().y, 0.99f);
        EXPECT_NEAR(t.position().x, 0.0f, 0.2f);
        EXPECT_NEAR(t.position().z, 6.0f, 0.5f);
        EXPECT_GT(t.forward().z, 0.99f);
        EXPECT_LT(car_->body()->velocity().length(), 0.5f);
        EXPECT_EQ(car_->groundedWheels(), 4);
    }
    VehicleController* car_ = nullptr;
    VehicleRecovery* recovery_ = nullptr;
};

TEST_F(VehicleRecoveryTest, UpsideDownForTwoSecondsIsPutBackWithinThree) {
    passTheCheckpoint();
    EXPECT_EQ(recovery_->lastCheckpoint(), "Gate 1");
    car_->body()->setPosition({7, 1.5f, 25});
    car_->body()->setRotation(Quat::euler(0, 0, 180));
    run(1.8f);
    EXPECT_EQ(recovery_->recoveries(), 0); // not yet
    const float t = runUntil([&] { return recovery_->recoveries() == 1; }, 5);
    EXPECT_LT(1.8f + t, 3.0f);
    run(1);
    expectPutBack();
    run(3);
    EXPECT_EQ(recovery_->recoveries(), 1); // and it stays put
}

TEST_F(VehicleRecoveryTest, StuckAgainstAWallWithTheThrottleOpenForFiveSeconds) {
    passTheCheckpoint();
    GameObject* wall = World::instance().createObject("Wall");
    wall->transform().setPosition({7, 1, 30});
    wall->addComponent<BoxCollider>()->size = {10, 2, 1};
    Input::setAxis("Vertical", 1);
    run(4.5f);
    EXPECT_EQ(recovery_->recoveries(), 0);
    runUntil([&] { return recovery_->recoveries() == 1; }, 2);
    Input::setAxis("Vertical", 0);
    EXPECT_EQ(recovery_->recoveries(), 1);
    run(1);
    expectPutBack();
}

TEST_F(VehicleRecoveryTest, StandingStillWithoutThrottleIsNotStuck) {
    passTheCheckpoint();
    run(12);
    EXPECT_EQ(recovery_->recoveries(), 0);
}

TEST_F(VehicleRecoveryTest, FallingOutOfTheWorldOrAskingPutsTheCarBack) {
    passTheCheckpoint();
    car_->body()->setPosition({0, -40, 300});
    run(0.1f);
    runUntil([&] { return !recovery_->recovering(); }, 2);
    EXPECT_EQ(recovery_->recoveries(), 1);
    run(1);
    expectPutBack();

    // The player's car also on the key R; someone else's car only through Recover.
    Input::setKey("r", true);
    run(1);
    Input::setKey("r", false);
    run(0.1f);
    EXPECT_EQ(recovery_->recoveries(), 1);
    car_->gameObject().setTag("Player");
    Input::setKey("r", true);
    run(1);
    Input::setKey("r", false);
    EXPECT_EQ(recovery_->recoveries(), 2);
    recovery_->Recover();
    run(1);
    EXPECT_EQ(recovery_->recoveries(), 3);
    expectPutBack();
}

} // namespace
