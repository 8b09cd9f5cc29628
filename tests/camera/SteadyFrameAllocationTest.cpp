// Orbiting the garage car, by mouse or by touch, allocates nothing on the heap once the menu runs: counted
// with a replaced operator new over frames of the profile stand-in scene (experience bar, header tick).
#include <gtest/gtest.h>

#include "AllocationCounter.h"

#include "platform/app/GameLoop.h"
#include "platform/app/Settings.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace {

void bootStandIn(const char* platform) {
    engine::Log::setEcho(false);
    engine::GameOptions options;
    options.prefsPath = ":memory:";
    options.assetRoots.push_back(RACEGAME_TEST_DATA "/assets");
    options.settings.emplace_back("platform", platform);
    engine::GameLoop::configure(options);
    ASSERT_TRUE(engine::GameLoop::boot("ProfileStandIn"));
    engine::Input::reset();
    for (int i = 0; i < 120; ++i)
        engine::GameLoop::frame(1.0 / 60.0);
}
} // namespace

TEST(OrbitAllocation, MouseOrbitFramesAllocateNothing) {
    bootStandIn("desktop");
    using engine::Input;
    Input::setPointer({640, 360});
    Input::setMouseButton(0, true);
    engine::GameLoop::frame(1.0 / 60.0);
    testsupport::startCounting();
    for (int i = 0; i < 300; ++i) {
        Input::setPointer({640.0f + static_cast<float>(i % 40), 360.0f - static_cast<float>(i % 25)});
        if (i % 50 == 0) Input::addScroll(0.1f);
        engine::GameLoop::frame(1.0 / 60.0);
    }
    testsupport::stopCounting();
    EXPECT_EQ(testsupport::counted(), 0);
    engine::GameLoop::resetAll();
    Input::reset();
}

TEST(OrbitAllocation, TouchSwipeAndPinchFramesAllocateNothing) {
    bootStandIn("android");
    using engine::Input;
    using engine::TouchPhase;
    Input::setTouch(0, {600, 300}, TouchPhase::Began);
    engine::GameLoop::frame(1.0 / 60.0);
    Input::setTouch(1, {800, 300}, TouchPhase::Began);
    engine::GameLoop::frame(1.0 / 60.0);
    Input::clearTouches();
    Input::setTouch(0, {600, 300}, TouchPhase::Began);
    engine::GameLoop::frame(1.0 / 60.0);
    testsupport::startCounting();
    for (int i = 0; i < 150; ++i) {
        Input::setTouch(0, {600.0f + static_cast<float>(i), 300}, TouchPhase::Moved);
        engine::GameLoop::frame(1.0 / 60.0);
    }
    testsupport::stopCounting();
    EXPECT_EQ(testsupport::counted(), 0) << "swipe";
    // The second finger's first frame adds it to the list the input already holds room for.
    Input::setTouch(1, {900, 300}, TouchPhase::Began);
    engine::GameLoop::frame(1.0 / 60.0);
    testsupport::startCounting();
    for (int i = 0; i < 150; ++i) {
        Input::setTouch(1, {900.0f + static_cast<float>(i % 30), 300}, TouchPhase::Moved);
        engine::GameLoop::frame(1.0 / 60.0);
    }
    testsupport::stopCounting();
    EXPECT_EQ(testsupport::counted(), 0) << "pinch";
    engine::GameLoop::resetAll();
    Input::reset();
}
