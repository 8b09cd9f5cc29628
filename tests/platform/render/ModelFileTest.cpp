// Model files (.glb): the game's car models read with their parts, materials and outward faces; broken
// files are refused with the file and the reason, and whatever names them gets a placeholder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "RenderFixture.h"
#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ModelFile.h"
#include <unistd.h>

using namespace engine;

namespace {

// A binary glTF from its JSON text and its binary chunk.
std::string glb(const std::string& json, const std::string& bin) {
    // The format wants each chunk to end on a four-byte boundary. JSON is padded with spaces,
    // which a parser skips, and the binary chunk with zero bytes. The chunk lengths written below
    // are taken after this padding.
    std::string j = json, b = bin;
    while (j.size() % 4)
        j += ' ';
    while (b.size() % 4)
        b += '\0';
    // Copies the number's bytes as they lie in memory, which matches the little-endian format on a
    // little-endian machine.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // The total length counts the 12-byte file header and an 8-byte header, length and type,
    // before each of the two chunks.
    std::string out = "glTF" + u32(2) + u32(static_cast<uint32_t>(12 + 8 + j.size() + 8 + b.size()));
    out += u32(static_cast<uint32_t>(j.size())) + "JSON" + j;
    // The chunk type ends in a zero byte, so its length is given explicitly; built from the bare
    // literal, the string would stop after three characters.
    out += u32(static_cast<uint32_t>(b.size())) + std::string("BIN\0", 4) + b;
    return out;
}

// One triangle: three positions (36 bytes) and three indices (12 bytes), with `index2` as its last index and
// the index accessor's offset moved by `indexShift` bytes.
std::string triangleGlb(uint32_t index2 = 2, int indexShift = 0) {
    float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    uint32_t idx[3] = {0, 1, index2};
    std::string bin(reinterpret_cast<const char*>(pos), sizeof pos);
    bin += std::string(reinterpret_cast<const char*>(idx), sizeof idx);
    // The buffer is 48 bytes: 36 of positions, then 12 of indices. An indexShift of 8 starts the
    // indices at byte 44 and so needs bytes up to 56, past the end, while the declared lengths
    // stay as they are.
    std::string json = R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":48}],
      "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":12}],
      "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
                   {"bufferView":1,"byteOffset":)" +
                       std::to_string(indexShift) + R"(,"componentType":5125,"count":3,"type":"SCALAR"}],
      "meshes":[{"name":"tri","primitives":[{"attributes":{"POSITION":0},"indices":1}]}],
      "nodes":[{"mesh":0}],"scenes":[{"nodes":[0]}],"scene":0})";
    return glb(json, bin);
}

class ModelFileTest : public rendertest::RenderFixture {};

} // namespace

TEST_F(ModelFileTest, CarModelsHoldEveryPartWithOutwardFacesAndTheirOwnMaterials) {
    for (const char* shape : {"hatchback", "saloon", "coupe", "sports", "pickup", "van"}) {
        SCOPED_TRACE(shape);
        auto model = AssetDatabase::instance().get<ModelAsset>("model", std::string("cars/") + shape);
        ASSERT_NE(model, nullptr);
        for (const char* part : {"body", "cabin", "glass", "trim", "head_lamps", "tail_lamps"}) {
            SCOPED_TRACE(part);
            auto mesh = model->mesh(part);
            ASSERT_NE(mesh, nullptr);
            ASSERT_GT(mesh->triangles().size(), 0u);
            ASSERT_NE(mesh->material, nullptr);
            // Faces wind clockwise about their outward normal, as the engine's own shapes do: mirroring the
            // file's frame must not turn them inside out.
            const auto& v = mesh->vertices();
            const auto& n = mesh->normals();
            const auto& t = mesh->triangles();
            int against = 0, checked = 0;
            for (size_t k = 0; k + 2 < t.size(); k += 3) {
                Vec3 face = cross(v[t[k + 1]] - v[t[k]], v[t[k + 2]] - v[t[k]]);
                // A triangle with almost no area has no dependable direction, so it is left out of
                // both counts.
                if (face.length() < 1e-7f) continue;
                ++checked;
                // For a clockwise face the cross product points away from the outward normal, so a
                // positive dot product marks a triangle wound the wrong way. The three normals are
                // summed without dividing, since only the sign matters.
                if (dot(face, n[t[k]] + n[t[k + 1]] + n[t[k + 2]]) > 0) ++against;
            }
            // Allows a few stray triangles on large parts only: with 100 checked the limit is 3,
            // so two may disagree, while with fewer than 50 the limit is 1 and none may.
            EXPECT_LT(against, checked / 50 + 1);
        }
        // The front of the car is +z, its left -x: the head lamps lie ahead of the tail lamps, and the body
        // stands on the ground about the wheels' track.
        EXPECT_GT(model->mesh("head_lamps")->bounds().center.z, 1.5f);
        EXPECT_LT(model->mesh("tail_lamps")->bounds().center.z, -1.5f);
        const Bounds& body = model->mesh("body")->bounds();
        EXPECT_NEAR(body.center.x, 0.0f, 0.01f);
        EXPECT_GT(body.size.x, 1.6f);
        EXPECT_LT(body.min().y, 0.4f);
        // Lit lamps and dark glass show that each part kept its own material and did not take one
        // from a neighbour.
        EXPECT_GT(model->mesh("head_lamps")->material->getColor("_EmissionColor").r, 0.5f);
        EXPECT_LT(model->mesh("glass")->material->getColor("_Color").r, 0.2f);
    }
    // The first mesh of a file stands for the file.
    auto whole = Mesh::find("cars/saloon");
    ASSERT_NE(whole, nullptr);
    // A mesh that cannot be loaded is replaced by a placeholder, so a non-null result alone would
    // not prove that the file was read.
    EXPECT_FALSE(whole->placeholder);
    EXPECT_EQ(whole->vertexCount(), Mesh::find("cars/saloon/body")->vertexCount());
}

TEST_F(ModelFileTest, BrokenFilesAreRefusedWithTheirReason) {
    const std::string real = [] {
        std::ifstream in(AssetDatabase::instance().gameFolder() / "meshes/cars/tyre.glb", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    // Makes sure that the game's file was really read; without its bytes, the case cut to half
    // length would test nothing.
    ASSERT_GT(real.size(), 1000u);
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // The index case uses 7 where the three vertices allow only 0 to 2. In the shifted case the
    // indices themselves are valid and only their place in the buffer is wrong.
    const Case cases[] = {
        {"not a model", "this is not a model file at all", "not a binary glTF file"},
        {"cut short", real.substr(0, real.size() / 2), ""},
        {"index outside the vertices", triangleGlb(7), "index 7 is outside its 3 vertices"},
        {"indices past the buffer", triangleGlb(2, 8), "reaches past the end of its buffer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(readModel(c.bytes, "meshes/broken.glb", error), nullptr);
        // Searching backwards from position 0 can match only at the very start, so this asks that
        // the message begin with the file's name.
        EXPECT_EQ(error.rfind("meshes/broken.glb: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    auto good = readModel(triangleGlb(), "meshes/good.glb", error);
    ASSERT_NE(good, nullptr) << error;
    ASSERT_EQ(good->meshes.size(), 1u);
    // x turns round into the game's frame.
    EXPECT_FLOAT_EQ(good->meshes[0]->vertices()[1].x, -1.0f);
}

TEST_F(ModelFileTest, AnObjectNamingABrokenModelShowsAPlaceholderAndTheSceneGoesOn) {
    // The process id in the folder name keeps test runs going on at the same time out of each
    // other's files.
    auto dir = std::filesystem::temp_directory_path() / ("racegame-model-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "meshes/props");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before anything loads it.
    std::ofstream(dir / "meshes/props/crate.glb", std::ios::binary) << triangleGlb(9);
    std::ofstream(dir / "meshes/props/good.glb", std::ios::binary) << triangleGlb();
    std::filesystem::create_directories(dir / "scenes");
    // Three objects for three outcomes: Crate names a file that is refused, Part names a mesh that
    // a good file does not hold, and Good names the one it does.
    std::ofstream(dir / "scenes/Props.json") << R"({"scene": "Props", "objects": [
        {"name": "Crate", "components": [{"type": "MeshFilter", "fields": {"mesh": "mesh:props/crate"}}]},
        {"name": "Part", "components": [{"type": "MeshFilter", "fields": {"mesh": "mesh:props/good/lid"}}]},
        {"name": "Good", "components": [{"type": "MeshFilter", "fields": {"mesh": "mesh:props/good/tri"}}]}]})";
    AssetDatabase::instance().addRoot(dir);
    ASSERT_TRUE(w.loadSceneNow("Props")) << (Log::lines().empty() ? "" : Log::lines().back().text);
    // Gives null when the scene lacks the object, so the assertions below also catch an object
    // that was dropped.
    auto meshOf = [&](const char* name) {
        GameObject* o = w.find(name);
        return o ? o->getComponent<MeshFilter>()->sharedMesh : nullptr;
    };
    ASSERT_NE(meshOf("Crate"), nullptr);
    EXPECT_TRUE(meshOf("Crate")->placeholder);
    EXPECT_TRUE(Log::contains(
        "props/crate.glb: mesh \"tri\": index 9 is outside its 3 vertices; a placeholder is shown"));
    ASSERT_NE(meshOf("Part"), nullptr);
    EXPECT_TRUE(meshOf("Part")->placeholder);
    EXPECT_TRUE(Log::contains("meshes/props/good.glb has no mesh \"lid\""));
    ASSERT_NE(meshOf("Good"), nullptr);
    EXPECT_FALSE(meshOf("Good")->placeholder);
    EXPECT_EQ(meshOf("Good")->vertexCount(), 3);
    std::filesystem::remove_all(dir);
}
