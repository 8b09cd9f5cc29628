// A kit car's reaction to one impact, fed straight to its collision entry: which contacts dent its body
// and which sound the crash.
#include <gtest/gtest.h>

#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collision.h"
#include "platform/render/AudioClip.h"
#include "platform/render/AudioSource.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "pursuit/ISpeed.h"

using engine::Vec3;

namespace {

class Crash : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::GameLoop::resetAll();
        engine::Log::setEcho(false);
        engine::GameObject* car = w.createObject("Car");
        // One body vertex near the car's origin and one 2 units ahead of it.
        engine::GameObject* body = w.createObject("Body");
        body->transform().setParent(&car->transform(), false);
        auto mesh = engine::Mesh::create();
        const Vec3 verts[] = {{0, 0, 0.6f}, {0, 0, 2}};
        mesh->setVertices(verts);
        body->addComponent<engine::MeshFilter>()->setSharedMesh(mesh);
        engine::GameObject* sound = w.createObject("Crash");
        sound->transform().setParent(&car->transform(), false);
        crash = sound->addComponent<engine::AudioSource>();
        crash->playOnAwake = false;
        crash->clip = engine::AudioClip::create(1);
        kit = car->addComponent<pursuit::ISpeed>();
        kit->Sounds.crashSound.reset(crash);
        w.frame(0.02);
    }
    void TearDown() override { engine::GameLoop::resetAll(); }

    // A wall hit at `point` with the contact normal `normal`, at 20 m/s.
    void hit(Vec3 point, Vec3 normal) {
        engine::Collision c;
        c.relativeVelocity = {0, 0, -20};
        c.contactCount = 1;
        c.contactBuffer[0].point = point;
        c.contactBuffer[0].normal = normal;
        kit->onCollisionEnter(c);
    }

    engine::World& w = engine::World::instance();
    pursuit::ISpeed* kit = nullptr;
    engine::AudioSource* crash = nullptr;
};

} // namespace

TEST_F(Crash, ContactCloserThanOneUnitDentsWithoutTheCrashSound) {
    hit({0, 0, 0.6f}, {0, 0, -1});
    EXPECT_FLOAT_EQ(kit->damage.colStrength, 20);
    EXPECT_EQ(kit->dentedVertices(), 1);
    EXPECT_FALSE(crash->isPlaying());
}

TEST_F(Crash, StrengthFollowsTheNormalAgainstTheCentre) {
    // The normal points away from the car's centre: a negative strength, nothing heard, nothing dented.
    hit({0, 0, 2}, {0, 0, 1});
    EXPECT_FLOAT_EQ(kit->damage.colStrength, -20);
    EXPECT_EQ(kit->dentedVertices(), 0);
    EXPECT_LE(crash->volume, 0);
    crash->stop();
    // Towards the centre: heard at strength / 200 and dented.
    hit({0, 0, 2}, {0, 0, -1});
    EXPECT_TRUE(crash->isPlaying());
    EXPECT_FLOAT_EQ(crash->volume, 0.1f);
    EXPECT_EQ(kit->dentedVertices(), 1);
}
