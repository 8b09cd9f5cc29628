// Templates that use templates: a cycle or a chain past the nesting cap is refused with one message, and
// the game stays on its scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestWorld.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace engine;

namespace {
// The world and the asset database are single shared instances. Resetting the one and clearing the
// cache of the other keeps objects and templates loaded here from reaching the next test.
struct TemplateNestingTest : ::testing::Test {
    World& w = World::instance();
    void SetUp() override { testsupport::resetWorldWithTestAssets(); }
    void TearDown() override {
        w.reset();
        AssetDatabase::instance().clearCache();
    }
    // The one console line a refused load leaves.
    std::string refusal() {
        auto lines = Log::lines();
        // Counts errors since the last Log::clear, so a test that provokes several refusals has to
        // clear the log before each. More than one error means the same fault was reported at
        // several levels of the nesting.
        EXPECT_EQ(Log::errorCount(), 1);
        return lines.empty() ? "" : lines.back().text;
    }
};
} // namespace

TEST_F(TemplateNestingTest, ACycleIsRefusedNamingItsFilesAndTheSceneStays) {
    struct Case {
        const char* scene;
        const char* cycle;
    } cases[] = {
        {"TemplateSelf", "template cycle: templates/cycle/self.json -> templates/cycle/self.json"},
        {"TemplatePair",
         "template cycle: templates/cycle/a.json -> templates/cycle/b.json -> templates/cycle/a.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // Without this the second case would count the first one's refusal too and see 2 errors.
        Log::clear();
        // A good scene is loaded first, so that there is something to stay on when the next load
        // is refused.
        ASSERT_TRUE(w.loadSceneNow("SampleB"));
        EXPECT_FALSE(w.loadSceneNow(c.scene));
        EXPECT_EQ(w.activeSceneName(), "SampleB");
        EXPECT_NE(w.find("Ground"), nullptr);
        std::string msg = refusal();
        // The colon after the file name is where the position begins, so this checks that the
        // message points into the scene file and not only at the templates.
        EXPECT_NE(msg.find(std::string(c.scene) + ".json:"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.cycle), std::string::npos) << msg;
    }
}

TEST_F(TemplateNestingTest, ATemplateThatUsesItselfCannotBeInstantiatedEither) {
    auto prefab = AssetDatabase::instance().get<PrefabAsset>("template", "cycle/b");
    // Fetching the template works, because the cycle only comes to light when an object is built
    // from it.
    ASSERT_TRUE(prefab);
    ASSERT_TRUE(w.loadSceneNow("SampleB"));
    EXPECT_EQ(w.instantiate(*prefab), nullptr);
    // The chain starts at the template asked for, so the same pair reads b, a, b here but a, b, a
    // when the scene enters it through a.
    EXPECT_NE(refusal().find("templates/cycle/b.json -> templates/cycle/a.json -> templates/cycle/b.json"),
              std::string::npos);
    // The chain is unwound after the refusal: an ordinary template still builds.
    auto car = AssetDatabase::instance().get<PrefabAsset>("template", "sample_car");
    ASSERT_TRUE(car);
    EXPECT_NE(w.instantiate(*car), nullptr);
}

TEST_F(TemplateNestingTest, AChainOfDistinctTemplatesStopsAtTheNestingCap) {
    // level_0 uses level_1, ... ; 16 levels build, 17 do not.
    auto dir = std::filesystem::temp_directory_path() / ("racegame-nesting-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "templates" / "nest");
    std::filesystem::create_directories(dir / "scenes");
    // Makes level_0 to level_16. The last one uses no further template, so entering at level_1
    // passes through 16 templates and entering at level_0 through 17, one over the cap.
    const int levels = 17;
    for (int i = 0; i < levels; ++i) {
        std::ofstream f(dir / "templates" / "nest" / ("level_" + std::to_string(i) + ".json"));
        if (i + 1 < levels)
            f << R"({ "name": "L", "template": "template:nest/level_)" << i + 1 << "\" }";
        else
            f << R"({ "name": "Last" })";
    }
    std::ofstream(dir / "scenes" / "Deep16.json")
        << R"({ "objects": [ { "name": "Top", "template": "template:nest/level_1" } ] })";
    std::ofstream(dir / "scenes" / "Deep17.json")
        << R"({ "objects": [ { "name": "Top", "template": "template:nest/level_0" } ] })";
    // The fresh folder is added as a root so that the scenes and templates written above can be
    // found by name, next to the ordinary test assets.
    AssetDatabase::instance().clearRoots();
    AssetDatabase::instance().addRoot(dir);
    AssetDatabase::instance().addRoot(RACEGAME_TEST_DATA "/assets");

    // The text after << is evaluated only when the load fails, so refusal() does not demand an
    // error after a good load.
    EXPECT_TRUE(w.loadSceneNow("Deep16")) << refusal();
    Log::clear();
    EXPECT_FALSE(w.loadSceneNow("Deep17"));
    EXPECT_EQ(w.activeSceneName(), "Deep16");
    EXPECT_NE(refusal().find("templates nest deeper than 16 (from templates/nest/level_0.json)"),
              std::string::npos);
    // The checks above don't end the test when they fail, so the folder is removed in that case
    // too.
    std::filesystem::remove_all(dir);
}
