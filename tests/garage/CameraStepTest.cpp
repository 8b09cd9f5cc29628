// The garage camera's steps: each call moves the camera the last frame's share of the way, and the
// position it comes back to is the one before the latest step.
#include <gtest/gtest.h>

#include "garage/CarSelect.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"

using namespace engine;

namespace {

void expectAt(const Vec3& p, float x, float y, float z) {
    EXPECT_NEAR(p.x, x, 1e-5f);
    EXPECT_NEAR(p.y, y, 1e-5f);
    EXPECT_NEAR(p.z, z, 1e-5f);
}

TEST(CameraStep, MovesByTheFrameShareAndComesBackToThePositionBeforeTheLastStep) {
    Log::setEcho(false);
    World& w = World::instance();
    engine::GameLoop::resetAll();
    PrefsStore::instance().open(":memory:");
    PrefsStore::instance().setString("firstlogin", "logedin");
    GameObject* camera = w.createObject("Main Camera1");
    auto* select = camera->addComponent<CarSelect>();
    GameObject* spot = w.createObject("Wheels");
    spot->transform().setPosition({8, 0, -4});
    GameLoop::frame(0.25); // the last frame's duration is the step's share: a quarter of the way

    select->CameraMoving(spot);
    expectAt(camera->transform().position(), 2, 0, -1);
    expectAt(select->currentpos, 0, 0, 0);
    select->CameraMoving(spot);
    expectAt(camera->transform().position(), 3.5f, 0, -1.75f);
    expectAt(select->currentpos, 2, 0, -1);
    select->CameraReseting();
    expectAt(camera->transform().position(), 3.125f, 0, -1.5625f);

    // No destination: the position is remembered and the camera stays.
    select->CameraMoving(nullptr);
    expectAt(select->currentpos, 3.125f, 0, -1.5625f);
    expectAt(camera->transform().position(), 3.125f, 0, -1.5625f);

    engine::GameLoop::resetAll();
    PrefsStore::instance().close();
}

} // namespace
