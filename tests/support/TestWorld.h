#pragma once
// A clean world for a test: no objects, a quiet and empty console, assets from the test data first.
#include "platform/app/GameLoop.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace testsupport {

inline void resetWorldWithTestAssets() {
    engine::GameLoop::resetAll();
    engine::Log::setEcho(false);
    engine::Log::clear();
    engine::AssetDatabase::instance().clearRoots();
    engine::AssetDatabase::instance().addRoot(RACEGAME_TEST_DATA "/assets");
}

} // namespace testsupport
