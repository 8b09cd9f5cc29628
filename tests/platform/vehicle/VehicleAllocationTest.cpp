// Steady race frames (six cars driving, contacts, triggers, wheels) must not touch the heap.

#include "AllocationCounter.h"
#include "VehicleTestSupport.h"
#include "platform/physics/BulletMemory.h"

namespace {

using engine::testing::DriveTest;

TEST_F(DriveTest, SteadyRaceFramesAllocateNothing) {
    ASSERT_TRUE(engine::World::instance().loadSceneNow("TestTrackRace"));
    run(60); // the first lap sizes the pools of contacts and pairs
    const long before = testsupport::allocationsSoFar();
    // Bullet allocates through its own hooks, not operator new.
    const uint64_t bulletBefore = engine::bulletmemory::systemAllocations();
    run(20);
    EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
    EXPECT_EQ(engine::bulletmemory::systemAllocations() - bulletBefore, 0u);
}

} // namespace
