// Numbers in material, sound, sprite, animation and mesh files go into the asset only when they fit the
// type that holds them; a value past the range refuses the file at its line, never wraps.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "RenderFixture.h"
#include "platform/render/AudioClip.h"
#include "platform/render/Material.h"

using namespace engine;

namespace {

// Adds a temporary asset root for each test, fills it with small JSON files and loads them through
// the real AssetDatabase.
class AssetNumbersTest : public rendertest::RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // The process id keeps test programs running side by side out of each other's files.
        dir_ = std::filesystem::temp_directory_path() / ("asset-numbers-" + std::to_string(getpid()));
        // The folder need not exist yet; write() creates it when the first file is written.
        AssetDatabase::instance().addRoot(dir_);
    }
    void TearDown() override {
        RenderFixture::TearDown();
        std::filesystem::remove_all(dir_);
    }
    // Writes `folder/name.json` with the text on its second line.
    void write(const std::string& folder, const std::string& name, const std::string& body) {
        std::filesystem::create_directories(dir_ / folder);
        std::ofstream(dir_ / folder / (name + ".json")) << "{\n" << body << "\n}\n";
    }
    std::filesystem::path dir_;
};

TEST_F(AssetNumbersTest, NumbersPastTheirTypeRefuseTheFileAtTheirLine) {
    // Several values would look harmless if cut to 32 bits: 4294967296 becomes 0, 4294967298
    // becomes a plausible 2 channels, and 18446744073709551615 becomes -1. 2147483648 is one past
    // the largest int. 1e39 and 1e300 fit a double but exceed the float limit of about 3.4e38.
    const struct {
        const char* kind;
        // The folder is given separately because it can differ from the kind, as with "mesh" and
        // "meshes".
        const char* folder;
        const char* body;
    } cases[] = {
        {"material", "materials", R"("renderQueue": 4294967296)"},
        {"material", "materials", R"("renderQueue": 2147483648)"},
        {"material", "materials", R"("renderQueue": 18446744073709551615)"},
        {"material", "materials", R"("properties": {"_Glossiness": 1e300})"},
        {"material", "materials", R"("properties": {"_Color": [1, 1, 1e39]})"},
        {"audio", "audio", R"("length": 1, "frequency": 4294967296)"},
        {"audio", "audio", R"("length": 1, "channels": 4294967298)"},
        {"audio", "audio", R"("length": 1e300)"},
        {"sprite", "sprites", R"("texture": "texture:test_sticker", "pixelsPerUnit": 1e300)"},
        {"anim", "anims", R"("length": 1e300)"},
        {"mesh", "meshes", R"("vertices": [[0, 0, 0], [1, 0, 1e300], [0, 1, 0]], "triangles": [0, 1, 2])"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // A fresh name for each case keeps one file or load result from standing in for another.
        std::string name = "numbers_" + std::to_string(n++);
        write(c.folder, name, c.body);
        std::string error;
        EXPECT_FALSE(AssetDatabase::instance().load(c.kind, name, error));
        EXPECT_NE(error.find(name + ".json:2:"), std::string::npos) << error;
    }
}

TEST_F(AssetNumbersTest, NumbersAtTheEdgeOfTheirRangeAreTaken) {
    // 2147483647 is the largest 32-bit int, one below the value refused above.
    write("materials", "edge_queue", R"("renderQueue": 2147483647)");
    write("audio", "edge_clip", R"("length": 2.5, "frequency": 2147483647, "channels": 2)");
    std::string error;
    // load() returns a general asset pointer; the cast yields null for a failed load or a wrong
    // type, and the ASSERT stops the test before it is dereferenced.
    auto material =
        std::dynamic_pointer_cast<Material>(AssetDatabase::instance().load("material", "edge_queue", error));
    ASSERT_TRUE(material) << error;
    EXPECT_EQ(material->renderQueue, 2147483647);
    auto clip =
        std::dynamic_pointer_cast<AudioClip>(AssetDatabase::instance().load("audio", "edge_clip", error));
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->frequency, 2147483647);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_FLOAT_EQ(clip->length, 2.5f);
}

} // namespace
