// Scene files are kept between loads: parsed for the scene being loaded, packed for the others. A scene
// built again from either form must be the scene its files describe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "FreshGame.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"

using namespace engine;

namespace {

// Every root object of the active scene as data, as `dump scene` shows it, with references to objects
// outside a root ("@slot:generation", which count up from boot to boot) left as "@".
std::string sceneData() {
    std::string out;
    for (const GameObject* root : World::instance().activeScene().roots()) {
        SaveContext ctx;
        ctx.root = root;
        out += SceneLoader::saveObject(*root, ctx).dump(1) + "\n";
    }
    std::string kept;
    for (size_t i = 0; i < out.size(); ++i) {
        kept += out[i];
        if (out[i] == '@')
            while (i + 1 < out.size() &&
                   (std::isdigit(static_cast<unsigned char>(out[i + 1])) || out[i + 1] == ':'))
                ++i;
    }
    return kept;
}

// Empty when equal, else the first line where they part (gtest's own diff of two large texts is too
// costly).
std::string firstDifference(const std::string& a, const std::string& b) {
    if (a == b) return "";
    size_t i = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
    size_t from = a.rfind('\n', i);
    from = from == std::string::npos ? 0 : from + 1;
    return "first:  " + a.substr(from, a.find('\n', i) - from) +
           "\nagain:  " + b.substr(from, b.find('\n', i) - from);
}

class SceneFileCacheTest : public testsupport::FreshGameTest {};

TEST_F(SceneFileCacheTest, AMenuBuiltAgainFromKeptFilesIsTheMenuOfTheFiles) {
    ASSERT_TRUE(GameLoop::boot("Menu"));
    const std::string first = sceneData();
    ASSERT_GT(first.size(), 100000u); // the whole menu, not an empty scene
    // The same scene again: from the parsed documents.
    ASSERT_TRUE(GameLoop::boot("Menu"));
    EXPECT_EQ(firstDifference(first, sceneData()), "");
    // After a race: from the packed ones.
    ASSERT_TRUE(GameLoop::boot("Track1"));
    const std::string track = sceneData();
    ASSERT_TRUE(GameLoop::boot("Menu"));
    EXPECT_EQ(firstDifference(first, sceneData()), "");
    ASSERT_TRUE(GameLoop::boot("Track1"));
    EXPECT_EQ(firstDifference(track, sceneData()), "");
}

} // namespace
