// Bodies, colliders, triggers, contacts and ray casts in a small world stepped by hand.
#include <gtest/gtest.h>

#include <array>

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"

using namespace engine;

namespace {

struct Journal : Component {
    std::vector<std::string> lines;
    std::vector<Collision> collisions;
    void onTriggerEnter(Collider& c) override { lines.push_back("enter " + c.gameObject().name()); }
    void onTriggerExit(Collider& c) override { lines.push_back("exit " + c.gameObject().name()); }
    void onCollisionEnter(const Collision& c) override {
        lines.push_back("hit " + c.gameObject->name());
        collisions.push_back(c);
    }
    void onCollisionStay(const Collision&) override { ++stays; }
    void onCollisionExit(const Collision& c) override { lines.push_back("left " + c.gameObject->name()); }
    int stays = 0;
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::instance().reset();
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override { World::instance().reset(); }
    World& w = World::instance();

    GameObject* box(const char* name, Vec3 pos, Vec3 size, bool trigger = false) {
        GameObject* o = w.createObject(name);
        o->transform().setPosition(pos);
        auto* b = o->addComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return o;
    }
    static void steps(int n) {
        for (int i = 0; i < n; ++i) World::instance().frame(0.02);
    }
};

TEST_F(PhysicsTest, RayReportsTheNearestColliderItCrossesOnTheMaskedLayers) {
    box("Near", {0, 0, 10}, {2, 2, 2})->setLayer(Layers::index("Obstacle"));
    box("Far", {0, 0, 20}, {2, 2, 2});
    box("Volume", {0, 0, 5}, {2, 2, 2}, true);
    GameObject* ball = w.createObject("Ball");
    ball->transform().setPosition({0, 0, 30});
    ball->addComponent<SphereCollider>()->radius = 1.5f;

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kDefaultRaycastLayers, hit));
    EXPECT_EQ(hit.gameObject()->name(), "Near");
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hit.rigidbody, nullptr);

    unsigned noObstacles = Physics::kDefaultRaycastLayers & ~(1u << Layers::index("Obstacle"));
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, noObstacles, hit));
    EXPECT_EQ(hit.gameObject()->name(), "Far");
    // Too short, and a trigger only when asked for.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 8.9f));
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kDefaultRaycastLayers, hit, QueryTriggers::Collide));
    EXPECT_EQ(hit.gameObject()->name(), "Volume");

    std::array<RaycastHit, 8> all;
    int n = Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 100, Physics::kDefaultRaycastLayers, all);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(all[0].gameObject()->name(), "Near");
    EXPECT_EQ(all[1].gameObject()->name(), "Far");
    EXPECT_EQ(all[2].gameObject()->name(), "Ball");
    EXPECT_NEAR(all[2].distance, 28.5f, 1e-3f);
    // Sideways past everything.
    EXPECT_FALSE(Physics::raycast({5, 0, 0}, {0, 0, 1}, 100));
}

TEST_F(PhysicsTest, RayOnAHugeGroundBoxIsExact) {
    box("Ground", {0, -0.5f, 0}, {60, 1, 6000});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({3, 0.6f, -2900}, {0, -1, 0}, 2, Physics::kDefaultRaycastLayers, hit));
    EXPECT_NEAR(hit.distance, 0.6f, 1e-4f);
}

TEST_F(PhysicsTest, MeshAndTerrainAnswerRaysWhereTheirSurfaceIs) {
    GameObject* ramp = w.createObject("Ramp");
    auto* mesh = ramp->addComponent<MeshCollider>();
    mesh->vertices = {{0, 0, 0}, {10, 0, 0}, {0, 5, 10}, {10, 5, 10}};
    mesh->triangles = {0, 2, 1, 1, 2, 3, 7, 8, 9}; // the last triangle is out of range
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({5, 10, 4}, {0, -1, 0}, 20, Physics::kDefaultRaycastLayers, hit));
    EXPECT_EQ(hit.gameObject()->name(), "Ramp");
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_TRUE(Log::contains("dropped"));

    GameObject* land = w.createObject("Land");
    land->transform().setPosition({100, 1, 0});
    auto* t = land->addComponent<TerrainCollider>();
    t->resolutionX = 3;
    t->resolutionZ = 3;
    t->size = {20, 10, 20};
    t->heights = {0, 0.2f, 0, 0.1f, 0.5f, 0.3f, 0, 0, 1};
    // The same triangles for the height query and for rays, inside cells and on the edges.
    for (Vec3 p : {Vec3{101, 0, 1}, Vec3{104, 0, 7}, Vec3{109, 0, 9}, Vec3{113, 0, 16}, Vec3{119, 0, 19}, Vec3{110, 0, 10}}) {
        ASSERT_TRUE(Physics::raycast({p.x, 50, p.z}, {0, -1, 0}, 100, Physics::kDefaultRaycastLayers, hit)) << p.x << "," << p.z;
        EXPECT_NEAR(hit.point.y, t->surfaceY(p), 1e-3f) << p.x << "," << p.z;
        EXPECT_NEAR(t->sampleHeight(p), hit.point.y - 1.0f, 1e-3f);
    }
    EXPECT_NEAR(t->sampleHeight({110, 0, 10}), 5.0f, 1e-4f);
    EXPECT_NEAR(t->sampleHeight({500, 0, 500}), 10.0f, 1e-4f); // clamped to the far corner
}

TEST_F(PhysicsTest, BadTerrainDataFallsBackToFlatGroundWithAMessage) {
    GameObject* land = w.createObject("Land");
    auto* t = land->addComponent<TerrainCollider>();
    t->resolutionX = 4;
    t->resolutionZ = 4;
    t->heights = {0.5f, 0.5f}; // far too few
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({10, 5, 10}, {0, -1, 0}, 10, Physics::kDefaultRaycastLayers, hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_EQ(t->sampleHeight({10, 0, 10}), 0.0f);
    EXPECT_TRUE(Log::contains("flat ground"));
}

} // namespace
