#pragma once
#include <gtest/gtest.h>

#include "platform/app/GameLoop.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"

namespace racetest {

// A fresh world and an in-memory store; frames of an exact binary step so that waits end on a frame.
class RaceFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clear();
        engine::GameLoop::resetAll();
        engine::Time::setTimeScale(1);
        engine::PrefsStore::instance().open(":memory:");
        engine::PrefsStore::instance().clearMemoryAndDisk();
    }
    void TearDown() override {
        engine::GameLoop::resetAll();
        engine::Time::setTimeScale(1);
    }
    void frames(int n, double dt = 0.0625) {
        for (int i = 0; i < n; ++i)
            w.frame(dt);
    }
    engine::GameObject* make(const char* name, const char* tag = nullptr) {
        engine::GameObject* o = w.createObject(name);
        if (tag) o->setTag(tag);
        return o;
    }
    engine::World& w = engine::World::instance();
};

} // namespace racetest
