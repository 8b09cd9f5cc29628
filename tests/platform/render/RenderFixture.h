#pragma once
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/RenderGlobals.h"

namespace rendertest {

class RenderFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::resetWorldWithTestAssets();
        engine::Time::setTimeScale(1);
    }
    void TearDown() override {
        engine::GameLoop::resetAll();
        engine::resetRenderGlobals();
    }
    // Frames of an exact binary step, so that clip times land on key and event times without rounding.
    void frames(int n, double dt = 0.125) {
        for (int i = 0; i < n; ++i)
            w.frame(dt);
    }
    engine::World& w = engine::World::instance();
};

} // namespace rendertest
