// The JSON mesh form read without a document: the plain form straight into arrays, anything else left to
// the document reader (which gives the message).
#include <gtest/gtest.h>

#include <string>

#include "platform/render/MeshJson.h"

using namespace engine;

namespace {

TEST(MeshJson, ThePlainFormIsReadWhateverTheOrderOfItsMembers) {
    // Triangles come before vertices here, so their indices can be checked against the vertex
    // count only after both are read. "generator" and the nested "meta" have no array to go to and
    // are skipped.
    const std::string text = R"({"generator": "tools/x.py", "triangles": [0, 1, 2],
        "meta": {"made": [1, {"by": null}], "ok": true},
        "vertices": [[0, 0, 0], [1, 0, 0.5], [0, 2, -1e3]], "normals": [[0, 1, 0], [0, 1, 0], [0, 1, 0]],
        "uv": [[0, 0], [1, 0], [0, 1]], "colors": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 0.5]],
        "blendShapes": ["Smile"]})";
    MeshArrays a;
    ASSERT_TRUE(readMeshJson(text, true, a));
    ASSERT_EQ(a.vertices.size(), 3u);
    EXPECT_EQ(a.vertices[1].z, 0.5f);
    EXPECT_EQ(a.vertices[2].z, -1000.0f);
    EXPECT_EQ(a.triangles, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(a.normals.size(), 3u);
    EXPECT_EQ(a.uv[2].y, 1.0f);
    EXPECT_EQ(a.colors[2].a, 0.5f);
    EXPECT_EQ(a.blendShapes, (std::vector<std::string>{"Smile"}));

    // Without a window only what the game without one reads is kept.
    ASSERT_TRUE(readMeshJson(text, false, a));
    // The same arrays are passed again: 3 and not 6 vertices, and empty normals, show that a call
    // replaces what an earlier one left.
    EXPECT_EQ(a.vertices.size(), 3u);
    EXPECT_EQ(a.triangles.size(), 3u);
    EXPECT_TRUE(a.normals.empty() && a.uv.empty() && a.colors.empty());
}

TEST(MeshJson, AnythingButThePlainFormIsLeftToTheDocumentReader) {
    // Three vertices make 0 to 2 the valid indices, so the 3 below is just one too far.
    const char* vertices = R"("vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]])";
    // A refusal does not mean broken JSON; several of these are well formed. 1e300 does not fit a
    // float, 2.0 is not written as an integer, and 18446744073709551615 is 2^64 - 1, which could
    // pass for -1 if it were cut down to an int. The 70 nested brackets sit in a member that is
    // otherwise skipped, so skipping has a depth limit too.
    const std::string cases[] = {
        R"([])",
        R"({"vertices": [[0, 0, 0], [1, 0], [0, 1, 0]]})",
        R"({"vertices": [[0, 0, 0], [1, 0, 0, 0], [0, 1, 0]]})",
        R"({"vertices": [[0, 0, 0], [1, 0, 1e300], [0, 1, 0]]})",
        R"({"vertices": [[0, 0, "0"]]})",
        R"({"vertices": {"a": [0, 0, 0]}})",
        R"({"vertices": 3})",
        std::string("{") + vertices + R"(, "triangles": [0, 1, 3]})",
        std::string("{") + vertices + R"(, "triangles": [0, 1, -1]})",
        std::string("{") + vertices + R"(, "triangles": [0, 1, 2.0]})",
        std::string("{") + vertices + R"(, "triangles": [0, 1]})",
        std::string("{") + vertices + R"(, "triangles": [[0, 1, 2]]})",
        std::string("{") + vertices + R"(, "triangles": [0, 1, 18446744073709551615]})",
        std::string("{") + vertices + ", " + vertices + "}",
        std::string("{") + vertices + R"(, "blendShapes": [1]})",
        std::string("{") + vertices + R"(, "blendShapes": "Smile"})",
        std::string("{") + vertices + R"(, "uv": [[0, 0], [1, 0], [0, 1]],)",
        std::string("{") + vertices + R"(, "meta": )" + std::string(70, '[') + std::string(70, ']') + "}",
    };
    for (const auto& text : cases) {
        MeshArrays a;
        EXPECT_FALSE(readMeshJson(text, true, a)) << text;
    }
}

} // namespace
