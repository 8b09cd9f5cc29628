// Steady race frames (six cars driving, contacts, triggers, wheels) must not touch the heap.
#include <atomic>
#include <cstdlib>
#include <new>

#include "VehicleTestSupport.h"
#include "platform/physics/BulletMemory.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using engine::testing::DriveTest;

TEST_F(DriveTest, SteadyRaceFramesAllocateNothing) {
    ASSERT_TRUE(engine::World::instance().loadSceneNow("TestTrackRace"));
    run(60); // the first lap sizes the pools of contacts and pairs
    const long before = allocations.load();
    // Bullet allocates through its own hooks, not operator new.
    const uint64_t bulletBefore = engine::bulletmemory::systemAllocations();
    run(20);
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(engine::bulletmemory::systemAllocations() - bulletBefore, 0u);
}

} // namespace
