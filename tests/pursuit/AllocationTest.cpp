// Steady frames of the pursuit scene allocate nothing on the heap once every car has made its per-wheel
// particle objects and the spawner is done: counted with a replaced operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "pursuit/ISpeed.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
} // namespace

void* operator new(std::size_t n) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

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
    allocations = 0;
    counting = true;
    for (int i = 0; i < 600; ++i)
        engine::GameLoop::frame(1.0 / 60.0);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    engine::World::instance().reset();
}
