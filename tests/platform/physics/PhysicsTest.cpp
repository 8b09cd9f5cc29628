// Bodies, colliders, triggers, contacts and ray casts in a small world stepped by hand.
#include <gtest/gtest.h>

#include <array>

#include "platform/app/GameLoop.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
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

// Records callbacks in the order they arrive, so a test can compare a whole sequence at once.
// Stays are only counted, as they repeat while contact lasts. `collisions` grows with the "hit"
// lines alone, so its indices do not match those of `lines`.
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
        engine::GameLoop::resetAll();
        Log::setEcho(false);
        // Some tests look for a message with Log::contains; one left over from an earlier test
        // would satisfy them wrongly.
        Log::clear();
    }
    void TearDown() override { engine::GameLoop::resetAll(); }
    World& w = World::instance();

    // The size is the full extent, centred on pos: a box of depth 2 at z = 10 has its near face at
    // z = 9. The expected ray distances below rest on this.
    GameObject* box(const char* name, Vec3 pos, Vec3 size, bool trigger = false) {
        GameObject* o = w.createObject(name);
        o->transform().setPosition(pos);
        auto* b = o->addComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return o;
    }
    // One frame of 0.02 s makes one physics step here: the force test gains 8 * 0.02 = 0.16 m/s
    // from a single call. So 40 steps are 0.8 s.
    static void steps(int n) {
        for (int i = 0; i < n; ++i)
            World::instance().frame(0.02);
    }
};

TEST_F(PhysicsTest, RayReportsTheNearestColliderItCrossesOnTheMaskedLayers) {
    box("Near", {0, 0, 10}, {2, 2, 2})->setLayer(Layers::index("Obstacle"));
    box("Far", {0, 0, 20}, {2, 2, 2});
    // This trigger is the closest thing on the ray, with its face at z = 4. A plain query has to
    // pass through it and report Near.
    box("Volume", {0, 0, 5}, {2, 2, 2}, true);
    GameObject* ball = w.createObject("Ball");
    ball->transform().setPosition({0, 0, 30});
    ball->addComponent<SphereCollider>()->radius = 1.5f;

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kDefaultRaycastLayers, hit));
    EXPECT_EQ(hit.gameObject()->name(), "Near");
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 9.0f, 1e-3f);
    // The normal points back against the ray, out of the face that was hit.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hit.rigidbody, nullptr);

    // Layer masks hold one bit per layer index; clearing the Obstacle bit hides Near and lets the
    // same ray reach Far.
    unsigned noObstacles = Physics::kDefaultRaycastLayers & ~(1u << Layers::index("Obstacle"));
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, noObstacles, hit));
    EXPECT_EQ(hit.gameObject()->name(), "Far");
    // Too short, and a trigger only when asked for.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 8.9f));
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kDefaultRaycastLayers, hit,
                                 QueryTriggers::Collide));
    EXPECT_EQ(hit.gameObject()->name(), "Volume");

    std::array<RaycastHit, 8> all;
    // The return value is the number of entries filled, and only those may be read. Volume is left
    // out as a trigger, which makes three, ordered from near to far. The ball's surface lies at 30
    // - 1.5 = 28.5.
    int n = Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 100, Physics::kDefaultRaycastLayers, all);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(all[0].gameObject()->name(), "Near");
    EXPECT_EQ(all[1].gameObject()->name(), "Far");
    EXPECT_EQ(all[2].gameObject()->name(), "Ball");
    EXPECT_NEAR(all[2].distance, 28.5f, 1e-3f);
    // Sideways past everything.
    EXPECT_FALSE(Physics::raycast({5, 0, 0}, {0, 0, 1}, 100));
}

TEST_F(PhysicsTest, AFanOfRaysAnswersAsEachRayCastAlone) {
    // A car whose rays start inside its own body, with things ahead, to its right and to its left.
    GameObject* car = box("Car", {0, 0, 0}, {2, 1, 4});
    auto* body = car->addComponent<Rigidbody>();
    body->isKinematic = true;
    box("Ahead", {0, 0, 20}, {2, 2, 2})->setLayer(Layers::index("Car"));
    box("Right", {6, 0, 8}, {2, 2, 2})->setLayer(Layers::index("Obstacle"));
    box("Left", {-6, 0, 8}, {2, 2, 2})->setLayer(Layers::index("Terrain"));
    box("Volume", {0, 0, 10}, {4, 4, 4}, true)->setLayer(Layers::index("Car"));
    const unsigned mask = Layers::mask({"Car", "Obstacle"});

    const std::array<Vec3, 7> directions = {Vec3{0, 0, 1}, Vec3{0.6f, 0, 0.8f}, Vec3{-0.6f, 0, 0.8f},
                                            Vec3{0, 0, 2}, Vec3{0, 0, -1},      Vec3{},
                                            Vec3{1, 0, 0}};
    const std::array<float, 7> lengths = {25, 12, 12, 18, 50, 10, 0};
    std::array<bool, 7> hits;
    Physics::raycastFanIgnoring(body, {0, 0, 0}, directions, lengths, mask, hits);
    for (size_t i = 0; i < directions.size(); ++i) {
        RaycastHit hit;
        EXPECT_EQ(hits[i], Physics::raycastIgnoring(body, {0, 0, 0}, directions[i], lengths[i], mask, hit))
            << "ray " << i;
    }
    // Ahead and to the right are hit; the left box is on a layer left out, the trigger never counts, and
    // the car's own body is not an obstacle.
    EXPECT_TRUE(hits[0]);
    EXPECT_TRUE(hits[1]);
    EXPECT_FALSE(hits[2]);
    EXPECT_FALSE(hits[3]);
    EXPECT_FALSE(hits[4]);
}

TEST_F(PhysicsTest, RayOnAHugeGroundBoxIsExact) {
    // The top face is at -0.5 + 0.5 = 0, so a ray from y = 0.6 must travel exactly 0.6. The start
    // at z = -2900 is close to the end of the box at -3000, where rounding in a very long shape
    // would show.
    box("Ground", {0, -0.5f, 0}, {60, 1, 6000});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({3, 0.6f, -2900}, {0, -1, 0}, 2, Physics::kDefaultRaycastLayers, hit));
    EXPECT_NEAR(hit.distance, 0.6f, 1e-4f);
}

TEST_F(PhysicsTest, MeshAndTerrainAnswerRaysWhereTheirSurfaceIs) {
    GameObject* ramp = w.createObject("Ramp");
    auto* mesh = ramp->addComponent<MeshCollider>();
    // The ramp rises 5 over a length of 10, so its height is z / 2, and the ray at z = 4 must land
    // at y = 2.
    mesh->vertices = {{0, 0, 0}, {10, 0, 0}, {0, 5, 10}, {10, 5, 10}};
    // Four vertices allow the indices 0 to 3. The bad triangle is dropped with a message while the
    // two good ones keep answering rays.
    mesh->triangles = {0, 2, 1, 1, 2, 3, 7, 8, 9}; // the last triangle is out of range
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({5, 10, 4}, {0, -1, 0}, 20, Physics::kDefaultRaycastLayers, hit));
    EXPECT_EQ(hit.gameObject()->name(), "Ramp");
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_TRUE(Log::contains("dropped"));

    GameObject* land = w.createObject("Land");
    // The raised origin separates the two height queries: surfaceY gives a world height,
    // sampleHeight one relative to the terrain, so here they differ by 1.
    land->transform().setPosition({100, 1, 0});
    auto* t = land->addComponent<TerrainCollider>();
    // Three samples along 20 m make cells of 10 m. Heights are fractions of size.y: the middle
    // sample 0.5 stands for 5 m, and the last one, 1, for 10 m.
    t->resolutionX = 3;
    t->resolutionZ = 3;
    t->size = {20, 10, 20};
    t->heights = {0, 0.2f, 0, 0.1f, 0.5f, 0.3f, 0, 0, 1};
    // The same triangles for the height query and for rays, inside cells and on the edges.
    for (Vec3 p : {Vec3{101, 0, 1}, Vec3{104, 0, 7}, Vec3{109, 0, 9}, Vec3{113, 0, 16}, Vec3{119, 0, 19},
                   Vec3{110, 0, 10}}) {
        // The ray starts at y = 50, above the highest possible surface at 1 + 10 = 11, and is long
        // enough to reach the lowest.
        ASSERT_TRUE(Physics::raycast({p.x, 50, p.z}, {0, -1, 0}, 100, Physics::kDefaultRaycastLayers, hit))
            << p.x << "," << p.z;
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
    // A 4 by 4 grid needs 16 samples. With two, the collider does not vanish: rays still find
    // ground at y = 0, so things standing on it would not fall through.
    t->heights = {0.5f, 0.5f}; // far too few
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({10, 5, 10}, {0, -1, 0}, 10, Physics::kDefaultRaycastLayers, hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_EQ(t->sampleHeight({10, 0, 10}), 0.0f);
    EXPECT_TRUE(Log::contains("flat ground"));
}

// The gate spans z 9.5 to 10.5. The car's box overlaps it while the car is between z = 7.5 and
// 12.5, the roof sphere only between 8.9 and 11.1. The sphere thus enters and leaves while the box
// is still inside, and neither may add a line: events are counted per body, not per collider.
TEST_F(PhysicsTest, ABodyWithSeveralCollidersEntersAndLeavesAVolumeOnce) {
    GameObject* volume = box("Gate", {0, 0, 10}, {6, 6, 1}, true);
    // The gate has no Rigidbody of its own, yet its components are told about the visitor too.
    auto* gateJournal = volume->addComponent<Journal>();
    GameObject* car = w.createObject("Car");
    car->transform().setPosition({0, 0, 0});
    auto* rb = car->addComponent<Rigidbody>();
    rb->useGravity = false;
    rb->mass = 1000;
    car->addComponent<BoxCollider>()->size = {1.8f, 1, 4};
    GameObject* roof = w.createObject("Roof");
    // The roof has no Rigidbody, so its collider belongs to the one on its parent. That is why the
    // gate reports "Car" and not "Roof".
    roof->transform().setParent(&car->transform(), false);
    roof->transform().setLocalPosition({0, 1, 0});
    roof->addComponent<SphereCollider>()->radius = 0.6f;
    auto* carJournal = car->addComponent<Journal>();
    // At 10 m/s a step covers 0.2 m: 40 steps put the nose at 8 + 2 = 10, and 100 steps bring the
    // tail to 18, well past the gate.
    rb->setVelocity({0, 0, 10});

    steps(40); // 8 m: the nose is in
    EXPECT_EQ(carJournal->lines, (std::vector<std::string>{"enter Gate"}));
    EXPECT_EQ(gateJournal->lines, (std::vector<std::string>{"enter Car"}));
    EXPECT_EQ(roof->getComponent<SphereCollider>()->attachedRigidbody(), rb);
    EXPECT_EQ(roof->getComponent<SphereCollider>()->rootObject(), car);
    steps(60); // 20 m: through and out
    EXPECT_EQ(carJournal->lines, (std::vector<std::string>{"enter Gate", "exit Gate"}));
    EXPECT_EQ(gateJournal->lines, (std::vector<std::string>{"enter Car", "exit Car"}));
    EXPECT_NEAR(car->transform().position().z, 20.0f, 0.1f); // a volume never pushes
}

TEST_F(PhysicsTest, CollisionsReportEnterStayAndExitWithTheImpactAndItsNormal) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* ball = w.createObject("Ball");
    ball->transform().setPosition({0, 3, 0});
    auto* rb = ball->addComponent<Rigidbody>();
    rb->mass = 2;
    ball->addComponent<SphereCollider>()->radius = 0.5f;
    auto* j = ball->addComponent<Journal>();
    // The fall of 2.5 m takes about 0.7 s of these 1.2 s. Some 24 steps remain for lying on the
    // floor, enough for the stay count below. A single line also shows that the ball did not
    // bounce off again.
    steps(60);
    ASSERT_EQ(j->lines.size(), 1u);
    EXPECT_EQ(j->lines[0], "hit Floor");
    const Collision& c = j->collisions[0];
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_GE(c.contactCount, 1);
    EXPECT_NEAR(c.getContact(0).normal.y, 1.0f, 1e-3f); // from the floor into the ball
    EXPECT_NEAR(c.getContact(0).point.y, 0.0f, 0.1f);   // found after a step of 14 cm
    // A contact is told from the receiver's side: thisCollider is the ball's own.
    EXPECT_EQ(c.getContact(0).thisCollider, ball->getComponent<SphereCollider>());
    // Falling 2.5 m: about 7 m/s; the floor relative to the ball moves up.
    EXPECT_NEAR(c.relativeVelocity.y, 7.0f, 0.4f);
    EXPECT_GT(j->stays, 10);
    // At 6 m/s upwards the ball rises about 1 m in the 0.2 s that follow, which ends the contact.
    rb->setVelocity({0, 6, 0});
    steps(10);
    EXPECT_EQ(j->lines.back(), "left Floor");
}

TEST_F(PhysicsTest, ForcesFollowTheirModesAndKinematicBodiesPushWithoutBeingPushed) {
    // Bodies are created at the origin, so callers must move them apart before the next step, or
    // they would start inside one another. Gravity and angular drag are off to leave the applied
    // forces as the cause of motion.
    auto body = [&](const char* name, float mass) {
        GameObject* o = w.createObject(name);
        auto* rb = o->addComponent<Rigidbody>();
        rb->mass = mass;
        rb->useGravity = false;
        rb->angularDrag = 0;
        o->addComponent<SphereCollider>();
        return rb;
    };
    Rigidbody* light = body("Light", 1);
    Rigidbody* heavy = body("Heavy", 100);
    light->transform().setPosition({0, 0, 100});
    heavy->transform().setPosition({0, 0, 200});
    steps(1);
    // Acceleration is independent of mass; force is not; impulse and velocity change act at once.
    light->addForce({0, 8, 0}, ForceMode::Acceleration);
    heavy->addForce({0, 8, 0}, ForceMode::Acceleration);
    steps(1);
    EXPECT_NEAR(light->velocity().y, 0.16f, 1e-4f);
    EXPECT_NEAR(heavy->velocity().y, 0.16f, 1e-4f);
    // 100 N on 100 kg for 0.02 s gives 0.02 m/s, whereas the impulse of 3 on 1 kg gives 3 m/s
    // whatever the step length.
    heavy->addForce({100, 0, 0}, ForceMode::Force);
    light->addForce({0, 0, 3}, ForceMode::Impulse);
    steps(1);
    EXPECT_NEAR(heavy->velocity().x, 0.02f, 1e-4f);
    EXPECT_NEAR(light->velocity().z, 3.0f, 1e-4f);
    // Forces added between steps sum up (several frames before one step).
    heavy->setVelocity({});
    // The body is not rotated, so its own z axis is the world's. Two changes of 1 m/s before a
    // single step must arrive as 2.
    heavy->addRelativeForce({0, 0, 1}, ForceMode::VelocityChange);
    heavy->addRelativeForce({0, 0, 1}, ForceMode::VelocityChange);
    steps(1);
    EXPECT_NEAR(heavy->velocity().z, 2.0f, 1e-4f);
    // Without spin a point 1 m off the centre moves as fast as the centre.
    EXPECT_NEAR(heavy->getPointVelocity(heavy->worldCenterOfMass() + Vec3{1, 0, 0}).z, 2.0f, 1e-3f);

    // A kinematic paddle moved into a resting ball shoves it and stays on its path.
    GameObject* paddle = box("Paddle", {-3, 0, 0}, {1, 2, 2});
    auto* kin = paddle->addComponent<Rigidbody>();
    kin->isKinematic = true;
    Rigidbody* ball = body("Ball", 1);
    ball->transform().setPosition({0, 0, 0});
    ball->setVelocity({});
    steps(1);
    for (int i = 0; i < 60; ++i) {
        // The target advances 0.1 m per step, a speed of 5 m/s, and ends at -3 + 0.1 * 60 = 3.
        kin->movePosition({-3.0f + 0.1f * float(i + 1), 0, 0});
        steps(1);
    }
    EXPECT_NEAR(paddle->transform().position().x, 3.0f, 1e-4f);
    // The paddle is 1 wide, so its front face ends at x = 3.5; a ball centre behind that would
    // mean the paddle had passed into it.
    EXPECT_GT(ball->transform().position().x, 3.5f);
    EXPECT_GT(ball->velocity().x, 1.0f);
}

TEST_F(PhysicsTest, MovingAColliderByCodeIsSeenByTheNextQuery) {
    GameObject* wall = box("Wall", {0, 0, 10}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 50, Physics::kDefaultRaycastLayers, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    wall->transform().setPosition({0, 0, 20});
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 50, Physics::kDefaultRaycastLayers, hit));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
    wall->setActive(false);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 50));
    wall->setActive(true);
    steps(1);
    // Shape fields changed at run time: by code, which says so, and through reflection, as a script does.
    auto* collider = wall->getComponent<BoxCollider>();
    collider->size = {4, 4, 3};
    collider->refresh();
    steps(1);
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 50, Physics::kDefaultRaycastLayers, hit));
    EXPECT_NEAR(hit.distance, 18.5f, 1e-3f);
    const FieldInfo* size = collider->typeInfo()->field("size");
    ASSERT_TRUE(size && size->set);
    ASSERT_TRUE(size->set(collider, Value::ofVector({4, 4, 5})));
    steps(1);
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 50, Physics::kDefaultRaycastLayers, hit));
    EXPECT_NEAR(hit.distance, 17.5f, 1e-3f);
}

} // namespace

namespace {
// The distance along +z from the origin to the first thing a ray meets, or -1.
float rayDistance() {
    RaycastHit hit;
    // No hit can have a negative distance, so a collider that got lost fails the comparisons
    // below.
    return Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kDefaultRaycastLayers, hit) ? hit.distance
                                                                                            : -1.0f;
}
} // namespace

// Queries bring the bounding boxes up to date only after something moved: every way of moving a thing between
// two queries must still be seen by the second.
TEST_F(PhysicsTest, QueriesSeeEveryMoveSinceTheLastQuery) {
    GameObject* wall = box("Wall", {0, 0, 10}, {2, 2, 2});
    // At y = 50 the crate is far off the ray along z, so the first distances come from the wall
    // alone.
    GameObject* crate = box("Crate", {0, 50, 30}, {2, 2, 2});
    auto* body = crate->addComponent<Rigidbody>();
    body->useGravity = false;
    steps(1);
    EXPECT_NEAR(rayDistance(), 9.0f, 1e-3f);
    // A static collider moved by its transform.
    wall->transform().setPosition({0, 0, 40});
    EXPECT_NEAR(rayDistance(), 39.0f, 1e-3f);
    // A body set to a place by code, between steps.
    body->setPosition({0, 0, 20});
    EXPECT_NEAR(rayDistance(), 19.0f, 1e-3f);
    // A body moved by the step itself.
    body->setVelocity({0, 0, 50});
    // Five steps at 50 m/s are 5 m: the crate's centre goes from 20 to 25 and its near face to 24.
    steps(5);
    EXPECT_NEAR(rayDistance(), 24.0f, 0.2f);
    // A collider that joins the world.
    box("Post", {0, 0, 6}, {2, 2, 2});
    // The post is queried without a step in between; its face at 6 - 1 = 5 must already hide the
    // crate.
    EXPECT_NEAR(rayDistance(), 5.0f, 1e-3f);
}
