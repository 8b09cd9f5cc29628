/*
 * Exercises cameras, meshes and particle systems through the live world: objects are built in
 * code, changed, and stepped by frames where time or destruction matters. The camera tests cover
 * which camera counts as the main one and the mapping between world and screen. The mesh test
 * covers refused input and the split between a shared mesh and an object's own copy, and the
 * particle test follows emission from start to the last death.
 */
#include "RenderFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Screen.h"

using namespace engine;

namespace {

class ComponentsTest : public rendertest::RenderFixture {};

TEST_F(ComponentsTest, MainCameraIsTheFirstEnabledCameraTaggedMainCameraOnAnActiveObject) {
    GameObject* other = w.createObject("Other");
    other->addComponent<Camera>();
    GameObject* a = w.createObject("A");
    a->setTag("MainCamera");
    auto* ca = a->addComponent<Camera>();
    GameObject* b = w.createObject("B");
    b->setTag("MainCamera");
    auto* cb = b->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), ca);
    ca->setEnabled(false);
    // The untagged camera is older than both tagged ones, yet it is never chosen, not even when no
    // tagged camera is left.
    EXPECT_EQ(Camera::main(), cb);
    b->setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    ca->setEnabled(true);
    EXPECT_EQ(Camera::main(), ca);
    w.destroy(a);
    frames(1);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(ComponentsTest, ACameraMapsTheWorldToTheScreenAndBack) {
    auto* cam = w.createObject("Cam")->addComponent<Camera>();
    cam->fieldOfView = 90;
    Screen::setResolution(800, 400);
    Vec3 centre = cam->worldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 400, 1e-3);
    EXPECT_NEAR(centre.y, 200, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    // With a 90° view the top edge is as far up as the point is ahead.
    EXPECT_NEAR(cam->worldToScreenPoint({0, 10, 10}).y, 400, 1e-3);
    // The third screen coordinate is the distance ahead of the camera. A height of 300 is halfway
    // from the centre at 200 to the top at 400, so at distance 5 the point lies 2.5 up.
    Vec3 back = cam->screenToWorldPoint({600, 300, 5});
    Vec3 again = cam->worldToScreenPoint(back);
    EXPECT_NEAR(again.x, 600, 1e-3);
    EXPECT_NEAR(again.y, 300, 1e-3);
}

TEST_F(ComponentsTest, AMeshRefusesBadTrianglesAndAnObjectsOwnCopyLeavesTheSharedOneAlone) {
    auto shared = Mesh::create();
    Vec3 v[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    shared->setVertices(v);
    int ok[] = {0, 1, 2}, outside[] = {0, 1, 3}, ragged[] = {0, 1};
    EXPECT_TRUE(shared->setTriangles(ok));
    // Taken after the accepted triangles, so that a refused call which still touched the mesh
    // would show as a changed version.
    uint64_t version = shared->version();
    EXPECT_FALSE(shared->setTriangles(outside));
    EXPECT_FALSE(shared->setTriangles(ragged));
    EXPECT_EQ(shared->triangles().size(), 3u);
    EXPECT_EQ(shared->version(), version);
    shared->recalculateBounds();
    EXPECT_EQ(shared->bounds().center, (Vec3{0.5f, 0.5f, 0}));

    auto* f = w.createObject("Body")->addComponent<MeshFilter>();
    f->sharedMesh = shared;
    // The first call to mesh() makes the copy and later calls return that same one, so edits
    // through it stay with this object.
    auto own = f->mesh();
    EXPECT_NE(own, shared);
    EXPECT_EQ(f->mesh(), own);
    Vec3 dented[] = {{0, 0, -0.1f}, {1, 0, 0}, {0, 1, 0}};
    own->setVertices(dented);
    EXPECT_EQ(shared->vertices()[0], (Vec3{0, 0, 0}));
}

TEST_F(ComponentsTest, ParticlesEmitAtTheRateWhilePlayingAndDieOutAfterAStop) {
    auto* fx = w.createObject("Nitro")->addComponent<ParticleSystem>();
    fx->stop(true); // it began playing when it was added
    fx->emissionRate = 16;
    fx->startLifetime = 0.5f;
    fx->maxParticles = 6;
    frames(4);
    EXPECT_EQ(fx->particleCount(), 0);
    fx->play();
    // Each frame of 0.125 s emits two particles, so two frames give four; the next four would add
    // eight more but for the limit of six.
    frames(2); // 0.25 s at 16 a second
    EXPECT_EQ(fx->particleCount(), 4);
    frames(4); // capped at the maximum
    EXPECT_EQ(fx->particleCount(), 6);
    fx->stop();
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_TRUE(fx->isAlive());
    frames(4); // every particle has outlived its half second
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_FALSE(fx->isAlive());
    fx->emissionEnabled = false;
    fx->play();
    frames(2);
    EXPECT_EQ(fx->particleCount(), 0);
}

} // namespace
