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

// Only the slots written since the last hand-over are copied: after every frame of four wheels skidding, past
// the ring's wrap, the mesh holds exactly what the ring holds.
TEST_F(SkidManager, TheMeshFollowsTheRingFrameByFrameThroughTheWrap) {
    GameObject* o = w.createObject("SkidMarkManger");
    auto* m = o->addComponent<SkidmarksJadid>();
    frames(1);
    int last[4] = {-1, -1, -1, -1};
    int mismatches = 0;
    for (int frame = 0; frame < 700; ++frame) {
        for (int wheel = 0; wheel < 4; ++wheel) {
            // Every 50 frames a wheel lifts and its next skid starts afresh.
            if ((frame + wheel * 13) % 50 == 0) last[wheel] = -1;
            const Vec3 at{wheel * 2.0f + std::sin(frame * 0.05f), 0, frame * 0.3f};
            last[wheel] = m->AddSkidMark(at, Vec3::up(), 0.2f + 0.2f * wheel, last[wheel]);
        }
        frames(1);
        const skid::SkidMarkRing& ring = *m->ring();
        const Mesh& mesh = *m->marksMesh;
        // The first sections of skids make no quad: the mesh is handed over from the second frame on.
        if (frame == 0) continue;
        if (mesh.vertices() != ring.vertices || mesh.normals() != ring.normals ||
            mesh.tangents() != ring.tangents || mesh.colors32() != ring.colors || mesh.uv() != ring.uvs ||
            mesh.triangles() != ring.triangles)
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(m->markIndex(), (700 * 4) % SkidmarksJadid::MAX_MARKS);
}
