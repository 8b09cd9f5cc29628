// Frames of the pursuit scene allocate nothing on the heap, spawns included: counted with a replaced
// operator new over 3,000 frames in which the spawner drops all its cars (taken from its pool).
#include <gtest/gtest.h>

#include "AllocationCounter.h"

#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "pursuit/ISpeed.h"
#include "pursuit/Spawner.h"

TEST(PursuitAllocation, FramesOfThePursuitSceneWithSpawnsAllocateNothing) {
    engine::Log::setEcho(false);
    engine::GameOptions options;
    options.prefsPath = ":memory:";
    engine::GameLoop::configure(options);
    ASSERT_TRUE(engine::GameLoop::boot("Pursuit"));
    engine::GameLoop::frame(1.0 / 60.0);
    auto& world = engine::World::instance();
    auto* user = world.find("UserCar");
    ASSERT_NE(user, nullptr);
    user->getComponent<pursuit::ISpeed>()->controlMode = pursuit::ControlMode::AI;
    auto* spawner = world.findComponent<pursuit::Spawner>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_GT(spawner->CountMax, 0);
    // Two seconds: every wheel has touched ground. The countdown's end and the spawner's cars (one every ten
    // seconds) fall inside the counted frames.
    for (int i = 0; i < 120; ++i)
        engine::GameLoop::frame(1.0 / 60.0);
    ASSERT_EQ(spawner->Count, 0);

    testsupport::startCounting();
    for (int i = 0; i < 3000; ++i)
        engine::GameLoop::frame(1.0 / 60.0);
    testsupport::stopCounting();
    EXPECT_EQ(testsupport::counted(), 0);
    EXPECT_EQ(spawner->Count, spawner->CountMax); // every spawn fell inside the counted frames
    engine::GameLoop::resetAll();
}
