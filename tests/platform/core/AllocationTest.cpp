// Steady frames of a running scene allocate nothing on the heap: counted with a replaced operator new.
#include <gtest/gtest.h>

#include "AllocationCounter.h"

#include "platform/app/GameLoop.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

TEST(Allocation, SteadyFramesOfTheSampleSceneAllocateNothing) {
    engine::Log::setEcho(false);
    engine::GameOptions options;
    options.prefsPath = ":memory:";
    options.assetRoots.push_back(RACEGAME_TEST_DATA "/assets");
    engine::GameLoop::configure(options);
    ASSERT_TRUE(engine::GameLoop::boot("SampleSim"));
    for (int i = 0; i < 120; ++i)
        engine::GameLoop::frame(1.0 / 60.0); // warm-up: starts, first routine waits
    testsupport::startCounting();
    for (int i = 0; i < 600; ++i)
        engine::GameLoop::frame(1.0 / 60.0);
    testsupport::stopCounting();
    EXPECT_EQ(testsupport::counted(), 0);
    engine::GameLoop::resetAll();
}
