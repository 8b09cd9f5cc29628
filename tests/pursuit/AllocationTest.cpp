// Steady frames of the pursuit scene allocate nothing on the heap once every car has made its per-wheel
// particle objects and the spawner is done: counted with a replaced operator new.
#include <gtest/gtest.h>

#include "AllocationCounter.h"

#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "pursuit/ISpeed.h"

TEST(PursuitAllocation, SteadyFramesOfThePursuitSceneAllocateNothing) {
    engine::Log::setEcho(false);
    engine::GameOptions options;
    options.prefsPath = ":memory:";
    engine::GameLoop::configure(options);
    ASSERT_TRUE(engine::GameLoop::boot("Pursuit"));
    engine::GameLoop::frame(1.0 / 60.0);
    auto* user = engine::World::instance().find("UserCar");
    ASSERT_NE(user, nullptr);
    user->getComponent<pursuit::ISpeed>()->controlMode = pursuit::ControlMode::AI;
    // A minute: the countdown is over, the spawner has made its five cars, every wheel has touched ground.
    for (int i = 0; i < 60 * 60; ++i)
        engine::GameLoop::frame(1.0 / 60.0);
    testsupport::startCounting();
    for (int i = 0; i < 600; ++i)
        engine::GameLoop::frame(1.0 / 60.0);
    testsupport::stopCounting();
    EXPECT_EQ(testsupport::counted(), 0);
    engine::GameLoop::resetAll();
}
