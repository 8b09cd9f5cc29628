/*
 * Turns a grid of height fractions into a Bullet height field and answers height queries on the
 * same surface. createShape writes the heights in metres to metres_, which Bullet reads in place,
 * while sampleHeight works from the original fractions. Both check usable() first: bad data gives
 * flat ground in one and height 0 in the other.
 */
#include "platform/physics/TerrainCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/physics/ShapeKey.h"

namespace engine {

namespace {
bool usable(const TerrainCollider& t) {
    // The resolution tests come first, so negative values never reach the casts, and multiplying
    // as size_t avoids int overflow.
    return t.resolutionX >= 2 && t.resolutionZ >= 2 &&
           t.heights.size() == static_cast<size_t>(t.resolutionX) * static_cast<size_t>(t.resolutionZ) &&
           t.size.x > 0 && t.size.z > 0;
}
} // namespace

float TerrainCollider::sample(int x, int z) const {
    if (!usable(*this)) return 0;
    x = std::clamp(x, 0, resolutionX - 1);
    z = std::clamp(z, 0, resolutionZ - 1);
    // Rows run along x: with resolutionX 5, sample (3, 2) is at index 13.
    return heights[static_cast<size_t>(z) * static_cast<size_t>(resolutionX) + static_cast<size_t>(x)] *
           size.y;
}

float TerrainCollider::originY() const {
    return transform().position().y;
}

float TerrainCollider::sampleHeight(const Vec3& worldPosition) const {
    if (!usable(*this)) return 0;
    Vec3 o = transform().position();
    float cellX = size.x / static_cast<float>(resolutionX - 1);
    float cellZ = size.z / static_cast<float>(resolutionZ - 1);
    float gx = std::clamp((worldPosition.x - o.x) / cellX, 0.0f, static_cast<float>(resolutionX - 1));
    float gz = std::clamp((worldPosition.z - o.z) / cellZ, 0.0f, static_cast<float>(resolutionZ - 1));
    // Capping at the last cell keeps ix + 1 a valid sample on the far edge: with 5 samples, gx 4
    // gives ix 3 and fx 1.
    int ix = std::min(static_cast<int>(gx), resolutionX - 2);
    int iz = std::min(static_cast<int>(gz), resolutionZ - 2);
    float fx = gx - static_cast<float>(ix), fz = gz - static_cast<float>(iz);
    float h00 = sample(ix, iz), h10 = sample(ix + 1, iz), h01 = sample(ix, iz + 1),
          h11 = sample(ix + 1, iz + 1);
    // The two triangles of the cell meet on the diagonal from (x+1, z) to (x, z+1).
    if (fx + fz <= 1.0f) return h00 + (h10 - h00) * fx + (h01 - h00) * fz;
    // The far triangle is measured back from h11. With h01 2, h10 4, h11 5, fx 0.75 and fz 0.5 the
    // height is 5 − 0.75 − 0.5 = 3.75.
    return h11 + (h01 - h11) * (1.0f - fx) + (h10 - h11) * (1.0f - fz);
}

btCollisionShape* TerrainCollider::createShape(const Vec3&, Vec3& offset) {
    int rx = resolutionX, rz = resolutionZ;
    Vec3 sz = size;
    // A shape made by an earlier call points into this buffer, so it must no longer be in use when
    // the buffer is refilled.
    metres_.clear();
    if (!usable(*this)) {
        Log::warning("Terrain collider " + gameObject().name() +
                     ": needs resolutionX × resolutionZ heights (at least 2 × 2) "
                     "and a positive size; using flat ground");
        // The substitutes are local; the component's own fields stay as they were.
        rx = rz = 2;
        if (sz.x <= 0) sz.x = 1;
        if (sz.z <= 0) sz.z = 1;
        metres_.assign(4, 0.0f);
    } else {
        metres_.resize(heights.size());
        for (size_t i = 0; i < heights.size(); ++i)
            metres_[i] = heights[i] * size.y;
    }
    // Both branches above leave metres_ non-empty, so reading the first element is valid.
    float lo = metres_[0], hi = metres_[0];
    for (float h : metres_) {
        lo = std::min(lo, h);
        hi = std::max(hi, h);
    }
    // Level ground would give a height range of zero; this keeps it at least about 1 mm thick.
    if (hi - lo < 1e-3f) hi = lo + 1e-3f;
    // The height scale is 1 because the data is already in metres, and axis 1 is y up. The last
    // argument selects the cell diagonal and must stay in agreement with sampleHeight.
    auto* shape = new btHeightfieldTerrainShape(rx, rz, metres_.data(), 1.0f, lo, hi, 1, PHY_FLOAT, false);
    // Bullet spaces samples one unit apart, so x and z scale by the cell size: 101 samples over
    // 100 m give 1 m.
    shape->setLocalScaling(
        btVector3(sz.x / static_cast<float>(rx - 1), 1.0f, sz.z / static_cast<float>(rz - 1)));
    // Bullet centres the field on its bounding box; the terrain's origin is its corner.
    offset = Vec3{sz.x * 0.5f, (lo + hi) * 0.5f, sz.z * 0.5f};
    return shape;
}

uint64_t TerrainCollider::shapeKey() const {
    // Takes the number of heights, not their values, so the cost does not grow with the terrain.
    return ShapeKey().add(resolutionX).add(resolutionZ).add(heights.size()).add(size).value();
}

namespace {
const ComponentRegistrar<TerrainCollider, Collider> reg("TerrainCollider", [](auto& t) {
    t.field("resolutionX", &TerrainCollider::resolutionX);
    t.field("resolutionZ", &TerrainCollider::resolutionZ);
    t.field("heights", &TerrainCollider::heights);
    t.field("size", &TerrainCollider::size);
});
} // namespace

} // namespace engine
