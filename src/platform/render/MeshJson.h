#pragma once
// The JSON mesh form read straight into arrays, without a document: a track's run-off mesh is 100 KB of
// text that a document holds in 0.8 MB while it loads.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Color32.h"

namespace engine {

struct MeshArrays {
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uv;
    std::vector<Color> colors;
    std::vector<int> triangles;
    std::vector<std::string> blendShapes;
};

// { "vertices": [[x, y, z], ...], "normals": [...], "uv": [[u, v], ...], "colors": [[r, g, b, a], ...],
// "triangles": [0, 1, 2, ...], "blendShapes": ["Smile"] }, other members ignored. False for anything else
// (a malformed text, a value of another shape, an index outside the vertices, a key given twice): the
// document reader then says what is wrong and where. With `drawing` false, normals, texture coordinates
// and colours are checked but not kept.
bool readMeshJson(std::string_view text, bool drawing, MeshArrays& out);

} // namespace engine
