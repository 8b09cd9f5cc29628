/*
 * Tests derive from one fixture that resets the shared World, after which they lay ground, place a
 * car on it and advance time themselves. Nothing moves between calls to the stepping helpers, so
 * inputs and wheel settings changed in between take effect from the next frame. Tear-down resets
 * the game loop again.
 */
#pragma once
// A world with ground and the test car from tests/data, stepped by hand at the physics rate.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Wheel.h"
#include "platform/vehicle/VehicleController.h"

namespace engine::testing {

class DriveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::resetWorldWithTestAssets();
        Physics::setWheelSubsteps(8);
    }
    void TearDown() override { engine::GameLoop::resetAll(); }

    // A box of ground whose top face passes through `top`, tilted by `pitch` degrees about x.
    GameObject* ground(const Vec3& top = {}, float pitch = 0, Vec3 size = {60, 1, 400}) {
        GameObject* g = World::instance().createObject("Ground");
        Quat q = Quat::euler(pitch, 0, 0);
        // The box is centred on its position, so it moves half its thickness down its own tilted
        // axis: 0.5 m for the default size.
        g->transform().setPositionAndRotation(top - q * Vec3{0, size.y * 0.5f, 0}, q);
        auto* box = g->addComponent<BoxCollider>();
        box->size = size;
        box->friction = 0.8f;
        return g;
    }

    VehicleController* car(const Vec3& position = {}, float yaw = 0) {
        auto prefab = AssetDatabase::instance().get<PrefabAsset>("template", "test_car");
        EXPECT_TRUE(prefab);
        // The expectation above records a failure but does not return, so callers check for null.
        if (!prefab) return nullptr;
        GameObject* o = World::instance().instantiate(*prefab, position, Quat::euler(0, yaw, 0));
        return o ? o->getComponent<VehicleController>() : nullptr;
    }

    static void run(float seconds) {
        // Adding a half rounds to the nearest frame: 0.24 s gives 12.
        int frames = static_cast<int>(seconds / 0.02f + 0.5f);
        for (int i = 0; i < frames; ++i)
            World::instance().frame(0.02);
    }
    template <class Until> static float runUntil(Until until, float maxSeconds) {
        float t = 0;
        // A condition that already holds returns 0; a timeout returns about maxSeconds without
        // failing, so the caller must check the outcome.
        while (t < maxSeconds && !until()) {
            World::instance().frame(0.02);
            t += 0.02f;
        }
        return t;
    }
};

} // namespace engine::testing
