/*
 * Keeps a mesh's attributes in step with a version count and turns asset names into meshes. A
 * lookup goes through the asset database to loadMesh, which tries a model file first, then the
 * quick JSON reader, then the JSON document, whose errors name the offending place. Both JSON
 * routes end in meshOf, which fills the mesh through the same setters that run-time code uses.
 * Vertices have to be set before triangles, since indices are checked against the current vertex
 * count. Bounds and normals follow a change of vertices only when they are recalculated.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/AssetFile.h"
#include "platform/render/MeshJson.h"
#include "platform/render/ModelFile.h"

namespace engine {

std::shared_ptr<Mesh> Mesh::create() {
    return std::make_shared<Mesh>();
}

// The copy has no name and starts its own version count at 1. Its material stays shared with the
// source, because only the pointer is copied.
std::shared_ptr<Mesh> Mesh::instance(const Mesh& source) {
    auto m = std::make_shared<Mesh>(source);
    m->name.clear();
    m->version_ = 1;
    return m;
}

std::shared_ptr<Mesh> Mesh::find(const std::string& name) {
    std::string error;
    // The cast turns an asset of another type into null as well, so the message adds a reason only
    // when there is one.
    auto m = std::dynamic_pointer_cast<Mesh>(AssetDatabase::instance().load("mesh", name, error));
    if (!m)
        Log::warnOnce("mesh:" + name, "Mesh not found: " + name + (error.empty() ? "" : " (" + error + ")"));
    return m;
}

void Mesh::setVertices(std::span<const Vec3> v) {
    vertices_.assign(v.begin(), v.end());
    ++version_;
}
void Mesh::setNormals(std::span<const Vec3> v) {
    normals_.assign(v.begin(), v.end());
    ++version_;
}
void Mesh::setTangents(std::span<const Vec4> v) {
    tangents_.assign(v.begin(), v.end());
    ++version_;
}
void Mesh::setUv(std::span<const Vec2> v) {
    uv_.assign(v.begin(), v.end());
    ++version_;
}
void Mesh::setColors(std::span<const Color32> v) {
    colors_.assign(v.begin(), v.end());
    ++version_;
}
void Mesh::setColors(std::span<const Color> v) {
    colors_.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        colors_[i] = Color32::fromColor(v[i]);
    ++version_;
}

// The whole list is checked before the assignment, so a refused list leaves the old triangles
// intact. With 4 vertices, 0 1 2 0 2 3 passes and an index of 4 is refused. An empty list is
// accepted and removes all triangles.
bool Mesh::setTriangles(std::span<const int> t) {
    if (t.size() % 3 != 0) {
        Log::warnOnce("mesh-triangles-count", "Mesh triangles: the index count " + std::to_string(t.size()) +
                                                  " is not a multiple of 3; triangles left unchanged");
        return false;
    }
    const int n = vertexCount();
    for (int i : t)
        if (i < 0 || i >= n) {
            Log::warnOnce("mesh-triangles-range", "Mesh triangles: index " + std::to_string(i) +
                                                      " is outside the " + std::to_string(n) +
                                                      " vertices; triangles left unchanged");
            return false;
        }
    triangles_.assign(t.begin(), t.end());
    ++version_;
    return true;
}

namespace {
// Subtracts instead of adding first and the length, so a huge first cannot wrap round. With 10
// elements stored, 3 from position 8 do not fit, as 3 is more than 10 - 8 = 2. An empty source
// fits at any position.
template <class T> bool fits(const std::vector<T>& into, size_t first, std::span<const T> from) {
    return from.empty() || (first <= into.size() && from.size() <= into.size() - first);
}
template <class T> void copyInto(std::vector<T>& into, size_t first, std::span<const T> from) {
    std::copy(from.begin(), from.end(), into.begin() + static_cast<std::ptrdiff_t>(first));
}
} // namespace

bool Mesh::updateVertexRange(size_t first, std::span<const Vec3> vertices, std::span<const Vec3> normals,
                             std::span<const Vec4> tangents, std::span<const Color32> colors,
                             std::span<const Vec2> uv) {
    // All five ranges are tested before the first copy, so a refused call changes nothing. Each is
    // held against its own array: normals given to a mesh that has none are refused even when the
    // vertices fit.
    if (!fits(vertices_, first, vertices) || !fits(normals_, first, normals) ||
        !fits(tangents_, first, tangents) || !fits(colors_, first, colors) || !fits(uv_, first, uv)) {
        Log::warnOnce("mesh-vertex-range", "Mesh " + name + ": a vertex range from " + std::to_string(first) +
                                               " reaches past its " + std::to_string(vertices_.size()) +
                                               " vertices; left unchanged");
        return false;
    }
    copyInto(vertices_, first, vertices);
    copyInto(normals_, first, normals);
    copyInto(tangents_, first, tangents);
    copyInto(colors_, first, colors);
    copyInto(uv_, first, uv);
    // One step for the whole call, however many attributes were written. The bounds are not
    // touched; a caller that moves vertices outwards recalculates them.
    ++version_;
    return true;
}

// Here first counts indices, not triangles: the triangle numbered 4 starts at 12. The list keeps
// its length, so its count stays a multiple of 3.
bool Mesh::updateTriangleRange(size_t first, std::span<const int> indices) {
    const int n = vertexCount();
    bool ok = fits(triangles_, first, indices);
    for (size_t i = 0; ok && i < indices.size(); ++i)
        ok = indices[i] >= 0 && indices[i] < n;
    if (!ok) {
        Log::warnOnce("mesh-triangle-range", "Mesh " + name + ": an index range from " +
                                                 std::to_string(first) +
                                                 " does not fit its triangles or vertices; left unchanged");
        return false;
    }
    copyInto(triangles_, first, indices);
    ++version_;
    return true;
}

// Blend-shape names, material and flags stay. The version goes on counting instead of starting
// again, so a reader that remembers an earlier number sees the change.
void Mesh::clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    bounds_ = {};
    ++version_;
}

void Mesh::setBounds(const Bounds& b) {
    bounds_ = b;
    ++version_;
}

void Mesh::recalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
    } else {
        // Starts from the first vertex rather than from zero, which would pull the origin into the
        // box: x values 5 and 7 give 5 to 7, not 0 to 7.
        Vec3 lo = vertices_[0], hi = vertices_[0];
        for (const auto& v : vertices_) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        bounds_.setMinMax(lo, hi);
    }
    ++version_;
}

void Mesh::recalculateNormals() {
    normals_.assign(vertices_.size(), Vec3{});
    // Written as i + 2 < size so that an empty list, whose size is unsigned, does not wrap below
    // zero.
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // Left unnormalised on purpose of weighting: the cross product is twice the triangle's
        // area long, so large faces pull a shared vertex's normal more. Legs of 2 and 1 at a right
        // angle have area 1 and add a vector of length 2.
        Vec3 n = cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += n;
        normals_[b] += n;
        normals_[c] += n;
    }
    for (auto& n : normals_)
        n = n.normalized();
    ++version_;
}

Value Mesh::value(std::string_view key) const {
    if (key == "vertexCount") return Value::ofInt(vertexCount());
    if (key == "triangleCount") return Value::ofInt(static_cast<int64_t>(triangles_.size() / 3));
    if (key == "placeholder") return Value::ofBool(placeholder);
    return Asset::value(key);
}

std::string Mesh::getBlendShapeName(int index) const {
    return index >= 0 && index < blendShapeCount() ? blendShapeNames[static_cast<size_t>(index)]
                                                   : std::string();
}

namespace {
// Reads the optional list under key into out, N numbers to an element. A missing key succeeds and
// leaves out as it was. On failure the error points at the element, such as /vertices/7, and out
// may be partly filled, so callers drop it.
template <int N, class T>
bool readTuples(const JsonDoc& doc, const Json& j, const char* key, std::vector<T>& out, std::string& error) {
    if (!j.contains(key)) return true;
    const Json& a = j[key];
    std::string ptr = std::string("/") + key;
    if (!a.is_array()) {
        error = assetError(doc, ptr, std::string("\"") + key + "\" is a list");
        return false;
    }
    out.resize(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const Json& e = a[i];
        if (!e.is_array() || e.size() != N) {
            error =
                assetError(doc, ptr + "/" + std::to_string(i), "expected " + std::to_string(N) + " numbers");
            return false;
        }
        float f[4] = {0, 0, 0, 0};
        for (int k = 0; k < N; ++k) {
            if (!jsonNumber(e[k], f[k])) {
                error = assetError(doc, ptr + "/" + std::to_string(i), "expected " + numberRange<float>());
                return false;
            }
        }
        if constexpr (N == 2)
            out[i] = T{f[0], f[1]};
        else if constexpr (N == 3)
            out[i] = T{f[0], f[1], f[2]};
        else
            out[i] = T{f[0], f[1], f[2], f[3]};
    }
    return true;
}

// The model file meshes/<file>.glb as read, cached like every asset.
std::shared_ptr<Asset> loadModelAsset(const std::string& name, std::string& error) {
    std::string relative = "meshes/" + name + ".glb";
    auto path = AssetDatabase::instance().resolve(relative);
    if (!path) {
        error = "no file " + relative;
        return nullptr;
    }
    std::string bytes;
    if (!readTextFile(*path, bytes)) {
        error = "cannot read " + path->string();
        return nullptr;
    }
    return readModel(bytes, path->string(), error);
}

// "cars/hatchback" is the first mesh of meshes/cars/hatchback.glb; "cars/hatchback/glass" the mesh "glass"
// in it. A model file that exists but cannot be read gives a placeholder (reported once) so the object
// still shows and the scene goes on. Null when no model file is there.
std::shared_ptr<Mesh> meshFromModel(const std::string& name) {
    auto& db = AssetDatabase::instance();
    std::string file = name, part;
    // The whole name is tried as a file before its last part is taken for a mesh name, so
    // meshes/a/b.glb wins over a mesh "b" inside meshes/a.glb.
    if (!db.resolve("meshes/" + name + ".glb")) {
        size_t slash = name.rfind('/');
        if (slash == std::string::npos || !db.resolve("meshes/" + name.substr(0, slash) + ".glb"))
            return nullptr;
        file = name.substr(0, slash);
        part = name.substr(slash + 1);
    }
    std::string error;
    // Loaded through the database rather than by readModel directly, so that several meshes of one
    // file share one cached model.
    auto model = std::dynamic_pointer_cast<ModelAsset>(db.load("model", file, error));
    if (!model) {
        Log::warnOnce("model:" + file, "Model file refused: " + error + "; a placeholder is shown");
        return placeholderMesh();
    }
    // The list has a first element because readModel refuses a file without meshes.
    if (part.empty()) return model->meshes.front();
    if (auto m = model->mesh(part)) return m;
    Log::warnOnce("model:" + name,
                  "Model file meshes/" + file + ".glb has no mesh \"" + part + "\"; a placeholder is shown");
    return placeholderMesh();
}

// Common end of both JSON routes. It moves the blend-shape names out of the arrays, so they are
// not to be used again afterwards.
std::shared_ptr<Mesh> meshOf(MeshArrays& a) {
    auto m = std::make_shared<Mesh>();
    m->setVertices(a.vertices);
    if (Mesh::loadsDrawingData()) {
        m->setNormals(a.normals);
        m->setUv(a.uv);
        m->setColors(std::span<const Color>(a.colors));
    }
    // Comes after setVertices, whose count it checks against. The result is not looked at because
    // both readers have already checked count and range.
    m->setTriangles(a.triangles);
    m->blendShapeNames = std::move(a.blendShapes);
    m->recalculateBounds();
    // Normals are worked out only when the file gives none, there are faces to take them from, and
    // drawing data is kept.
    if (a.normals.empty() && !a.triangles.empty() && Mesh::loadsDrawingData()) m->recalculateNormals();
    m->twoSided = true;
    return m;
}

// assets/meshes/<name>.json (MeshJson.h). A file in the plain form is read straight into the mesh; any other
// goes through the document, which says what is wrong and where.
std::shared_ptr<Asset> loadMesh(const std::string& name, std::string& error) {
    // A model takes precedence over JSON. As the name may also be cut at its last slash,
    // meshes/a.glb answers for "a/b" before meshes/a/b.json is tried.
    if (auto fromModel = meshFromModel(name)) return fromModel;
    MeshArrays a;
    if (auto path = AssetDatabase::instance().resolve("meshes/" + name + ".json")) {
        std::string text;
        if (readTextFile(*path, text) && readMeshJson(text, Mesh::loadsDrawingData(), a)) return meshOf(a);
    }
    JsonDoc doc;
    if (!loadAssetJson("meshes", name, doc, error)) return nullptr;
    const Json& j = doc.root;
    // The quick reader may have stopped halfway and left part of its result here; the lists below
    // start empty again.
    a = MeshArrays{};
    // Vertices have to be read before the triangles further down, which are checked against their
    // number.
    if (!readTuples<3>(doc, j, "vertices", a.vertices, error) ||
        !readTuples<3>(doc, j, "normals", a.normals, error) || !readTuples<2>(doc, j, "uv", a.uv, error) ||
        !readTuples<4>(doc, j, "colors", a.colors, error))
        return nullptr;
    if (j.contains("triangles")) {
        const Json& t = j["triangles"];
        if (!t.is_array() || t.size() % 3 != 0) {
            error = assetError(doc, "/triangles",
                               "\"triangles\" is a list of vertex indices, three per triangle");
            return nullptr;
        }
        for (size_t i = 0; i < t.size(); ++i) {
            // The type is tested before the value is fetched. Comparing as 64-bit integers keeps a
            // number too large for int from being cut down to a valid-looking index.
            if (!t[i].is_number_integer() || t[i].get<int64_t>() < 0 ||
                t[i].get<int64_t>() >= static_cast<int64_t>(a.vertices.size())) {
                error = assetError(doc, "/triangles/" + std::to_string(i), "not the index of a vertex");
                return nullptr;
            }
            a.triangles.push_back(t[i].get<int>());
        }
    }
    if (j.contains("blendShapes")) {
        const Json& b = j["blendShapes"];
        if (!b.is_array()) {
            error = assetError(doc, "/blendShapes", "\"blendShapes\" is a list of names");
            return nullptr;
        }
        for (size_t i = 0; i < b.size(); ++i) {
            if (!b[i].is_string()) {
                error = assetError(doc, "/blendShapes/" + std::to_string(i), "expected a name");
                return nullptr;
            }
            a.blendShapes.push_back(b[i].get<std::string>());
        }
    }
    // Read from the document: a file the quick reader gave up on and yet is right (a key given twice).
    return meshOf(a);
}

// The kind names have to match the ones passed to load by Mesh::find and meshFromModel.
const AssetKindRegistrar meshes("mesh", loadMesh);
const AssetKindRegistrar models("model", loadModelAsset);
} // namespace

} // namespace engine
