#pragma once
// Triangle geometry ("mesh:name" or made at run time): vertex attributes, triangles, bounds and blend-shape
// names. Writes go through setters that bump a version, so the windowed renderer knows when to upload again.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/math/Math.h"
#include "platform/render/Bounds.h"
#include "platform/render/Color32.h"

namespace engine {

class Material;

class Mesh : public Asset {
  public:
    Mesh() { kind = "mesh"; }
    static std::shared_ptr<Mesh> create();
    // A run-time copy of every attribute; changes to it reach nothing else.
    static std::shared_ptr<Mesh> instance(const Mesh& source);
    static std::shared_ptr<Mesh> find(const std::string& name);

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec4>& tangents() const { return tangents_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    const std::vector<Color32>& colors32() const { return colors_; }
    const std::vector<int>& triangles() const { return triangles_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // Each setter copies into the mesh's own storage: once sized, a write of the same length allocates
    // nothing.
    void setVertices(std::span<const Vec3> v);
    void setNormals(std::span<const Vec3> v);
    void setTangents(std::span<const Vec4> v);
    void setUv(std::span<const Vec2> v);
    void setColors(std::span<const Color32> v);
    void setColors(std::span<const Color> v);
    // Refused with a console message when an index lies outside the vertices or the count is not a multiple
    // of 3.
    bool setTriangles(std::span<const int> t);
    // In-place writes from `first` on, into storage the setters sized: nothing allocates and only the range
    // is copied. An empty span leaves its attribute alone. A range past the end (or an index outside the
    // vertices) is refused whole with a console message.
    bool updateVertexRange(size_t first, std::span<const Vec3> vertices, std::span<const Vec3> normals,
                           std::span<const Vec4> tangents, std::span<const Color32> colors,
                           std::span<const Vec2> uv);
    bool updateTriangleRange(size_t first, std::span<const int> indices);
    void clear();

    const Bounds& bounds() const { return bounds_; }
    void setBounds(const Bounds& b);
    void recalculateBounds();
    // Smooth normals from the triangles (area-weighted).
    void recalculateNormals();

    // A hint that the mesh is rewritten often (the renderer keeps it in streaming buffers).
    void markDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }

    std::vector<std::string> blendShapeNames;
    int blendShapeCount() const { return static_cast<int>(blendShapeNames.size()); }
    // Empty for an index outside [0, blendShapeCount).
    std::string getBlendShapeName(int index) const;

    // The material the model file gives this mesh; drawn when the renderer has none of its own.
    std::shared_ptr<Material> material;
    // A stand-in for a model file that could not be read.
    bool placeholder = false;
    // Drawn from both sides: the old JSON mesh form promises no winding, so its faces are never culled.
    bool twoSided = false;

    // Whether meshes read from files keep what only drawing reads: normals, texture coordinates and vertex
    // colours. The game without a window leaves them out (GameLoop::configure): on a race they are two
    // megabytes nothing reads. Meshes made at run time keep whatever their maker sets.
    static void setLoadDrawingData(bool keep) { loadDrawingData_ = keep; }
    static bool loadsDrawingData() { return loadDrawingData_; }

    uint64_t version() const { return version_; }
    // "vertexCount", "triangleCount", "placeholder" and the asset's own values.
    Value value(std::string_view key) const override;

  private:
    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec4> tangents_;
    std::vector<Vec2> uv_;
    std::vector<Color32> colors_;
    std::vector<int> triangles_;
    Bounds bounds_;
    bool dynamic_ = false;
    uint64_t version_ = 1;
    static inline bool loadDrawingData_ = true;
};

} // namespace engine
