#pragma once
// The game as a fresh install starts it: saved progress kept in memory and empty, a quiet and empty
// console. For tests that boot the real scenes (the menu, a race) from code.
#include <gtest/gtest.h>

#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace testsupport {

inline void configureFreshGame() {
    engine::Log::setEcho(false);
    engine::GameOptions options;
    options.prefsPath = ":memory:";
    engine::GameLoop::configure(options);
    engine::PrefsStore::instance().clearMemoryAndDisk();
    engine::Log::clear();
}

// Each test starts from a fresh install and leaves a reset world behind it.
class FreshGameTest : public ::testing::Test {
  protected:
    void SetUp() override { configureFreshGame(); }
    void TearDown() override { engine::GameLoop::resetAll(); }
};

} // namespace testsupport
