// Steady frames of a running scene allocate nothing on the heap: counted with a replaced operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/app/GameLoop.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
} // namespace

void* operator new(std::size_t n) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

TEST(Allocation, SteadyFramesOfTheSampleSceneAllocateNothing) {
    engine::Log::setEcho(false);
    engine::GameOptions options;
    options.prefsPath = ":memory:";
    options.assetRoots.push_back(RACEGAME_TEST_DATA "/assets");
    engine::GameLoop::configure(options);
    ASSERT_TRUE(engine::GameLoop::boot("SampleSim"));
    for (int i = 0; i < 120; ++i) engine::GameLoop::frame(1.0 / 60.0); // warm-up: starts, first routine waits
    allocations = 0;
    counting = true;
    for (int i = 0; i < 600; ++i) engine::GameLoop::frame(1.0 / 60.0);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    engine::World::instance().reset();
}
