// The follow camera trails its target: behind it by distance, above it by height, looking at the target
// raised by heightOffset; it eases the same way at any frame rate and does nothing while disabled.
#include <gtest/gtest.h>

#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicle/FollowCamera.h"

using namespace engine;

namespace {

class FollowCameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::GameLoop::resetAll();
        Log::setEcho(false);
        car = World::instance().createObject("Car");
        GameObject* cam = World::instance().createObject("Main Camera");
        follow = cam->addComponent<FollowCamera>();
        follow->SetTarget(car);
        follow->distance = 6;
        follow->height = 2;
        follow->heightOffset = 0.5f;
    }
    void TearDown() override { engine::GameLoop::resetAll(); }
    Vec3 camera() const { return follow->transform().position(); }
    GameObject* car = nullptr;
    FollowCamera* follow = nullptr;
};

TEST_F(FollowCameraTest, SitsBehindAndAboveTheTargetAndLooksAtIt) {
    car->transform().setPositionAndRotation({10, 1, 20}, Quat::euler(0, 90, 0)); // facing +x
    World::instance().frame(0.02);
    Vec3 p = camera();
    EXPECT_NEAR(p.x, 4.0f, 1e-4f);
    EXPECT_NEAR(p.y, 3.0f, 1e-4f);
    EXPECT_NEAR(p.z, 20.0f, 1e-4f);
    Vec3 look = follow->transform().forward();
    Vec3 want = (Vec3{10, 1.5f, 20} - p).normalized();
    EXPECT_NEAR(dot(look, want), 1.0f, 1e-5f);
}

TEST_F(FollowCameraTest, EasesTowardsANewHeadingAlikeAtAnyFrameRate) {
    auto headingAfterTurn = [&](double frameTime) {
        engine::GameLoop::resetAll();
        SetUp();
        World::instance().frame(frameTime);
        car->transform().setRotation(Quat::euler(0, 90, 0));
        for (double t = 0; t < 0.5 - 1e-9; t += frameTime)
            World::instance().frame(frameTime);
        Vec3 back = car->transform().position() - camera();
        return std::atan2(back.x, back.z) * kRad2Deg;
    };
    float at60 = headingAfterTurn(1.0 / 60.0);
    float at20 = headingAfterTurn(1.0 / 20.0);
    EXPECT_GT(at60, 30.0f); // on its way: neither still behind the old heading...
    EXPECT_LT(at60, 85.0f); // ...nor there yet
    EXPECT_NEAR(at60, at20, 1.0f);
}

TEST_F(FollowCameraTest, DisabledOrWithoutATargetItLeavesItsObjectAlone) {
    World::instance().frame(0.02);
    follow->setEnabled(false);
    car->transform().setPosition({50, 0, 0});
    Vec3 before = camera();
    World::instance().frame(0.02);
    EXPECT_EQ(camera(), before);
    follow->setEnabled(true);
    follow->SetTarget(nullptr);
    World::instance().frame(0.02);
    EXPECT_EQ(camera(), before);
    // A car set in data (height 3.5 and offset 1, as one race camera asks for) takes effect at once.
    follow->SetTarget(car);
    follow->height = 3.5f;
    World::instance().frame(0.02);
    EXPECT_NEAR(camera().y, 3.5f, 1e-4f);
}

// A wall between the car and the wanted place pulls the camera in front of it, and so does a bank of
// ground behind the car that rises above the camera's height.
TEST_F(FollowCameraTest, AWallOrTheGroundBetweenTheCarAndItsPlacePullsTheCameraIn) {
    auto box = [](Vec3 position, Vec3 size, float pitch = 0) {
        GameObject* o = World::instance().createObject("Box");
        o->transform().setPositionAndRotation(position, Quat::euler(pitch, 0, 0));
        o->addComponent<BoxCollider>()->size = size;
    };
    box({0, 1, -3}, {20, 2, 0.5f}); // a wall 3 m behind the car (facing +z), the camera's place 6 m behind
    World::instance().frame(0.02);
    EXPECT_GT(camera().z, -3.0f + 0.25f + 0.2f); // in front of the wall's face
    EXPECT_LT(camera().z, -1.0f + 1e-3f);        // still behind the car

    World::instance().reset();
    SetUp();
    box({0, 1.25f, -15}, {20, 2.5f, 19}); // a bank behind the car, its top (2.5 m) above the camera's height
    World::instance().frame(0.02);
    const Vec3 p = camera();
    EXPECT_TRUE(p.z > -5.5f + 0.2f || p.y > 2.5f + 0.2f) << p.x << "," << p.y << "," << p.z; // not inside it
    EXPECT_LT(distance(p, Vec3{0, 0.5f, 0}), 6.4f); // pulled in towards the car
}

} // namespace
