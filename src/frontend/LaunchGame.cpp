/*
 * Requests the scene "Track2" directly from the world when the registered StartKey method is
 * called.
 */
#include "frontend/LaunchGame.h"

#include "platform/core/Register.h"
#include "platform/core/World.h"

void LaunchGame::StartKey() {
    engine::World::instance().loadScene("Track2");
}

namespace {
const engine::ComponentRegistrar<LaunchGame> reg("LaunchGame", [](auto& t) {
    t.method("StartKey", &LaunchGame::StartKey);
});
} // namespace
