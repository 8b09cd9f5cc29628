#include "../../race/RaceFixture.h"
#include "camera/SkidmarksJadid.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;
using racetest::RaceFixture;

using SkidManager = RaceFixture;

TEST_F(SkidManager, SitsAtTheOriginAndHandsTheMeshOverOnlyInFramesThatChangedIt) {
    GameObject* o = w.createObject("SkidMarkManger");
    o->transform().setPosition({4, 5, 6});
    o->transform().setEulerAngles({0, 45, 0});
    auto material = Material::create();
    auto* m = o->addComponent<SkidmarksJadid>();
    m->skidmarksMaterial = material;
    EXPECT_EQ(o->transform().position(), Vec3::zero());
    EXPECT_EQ(m->AddSkidMark(Vec3{}, Vec3::up(), 1.0f, -1), -1); // not started yet
    frames(1);

    auto* renderer = o->getComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sharedMaterial(), material);
    EXPECT_EQ(renderer->shadowCastingMode, ShadowCastingMode::Off);
    EXPECT_FALSE(renderer->receiveShadows);
    EXPECT_EQ(renderer->lightProbeUsage, LightProbeUsage::Off);
    ASSERT_EQ(o->getComponent<MeshFilter>()->sharedMesh, m->marksMesh);
    EXPECT_TRUE(m->marksMesh->isDynamic());
    EXPECT_EQ(m->marksMesh->vertexCount(), 0);

    int last = -1;
    for (int i = 0; i < 3; ++i)
        last = m->AddSkidMark(Vec3{0, 0, 0.3f * i}, Vec3::up(), 0.8f, last);
    EXPECT_TRUE(m->meshUpdated());
    frames(1);
    EXPECT_FALSE(m->meshUpdated());
    EXPECT_TRUE(m->haveSetBounds);
    EXPECT_EQ(m->marksMesh->vertexCount(), 8192);
    EXPECT_EQ(m->marksMesh->triangles().size(), 12288u);
    EXPECT_EQ(m->marksMesh->bounds().size, (Vec3{10000, 10000, 10000}));
    const uint64_t handed = m->marksMesh->version();
    frames(3);
    EXPECT_EQ(m->marksMesh->version(), handed);
    EXPECT_EQ(m->markIndex(), 3);
}
