/*
 * Stores only centre and size and works out the corners on demand, so growing the box goes through
 * its corners and moves the centre too.
 */
#pragma once
// An axis-aligned box by centre and size, as meshes and renderers report their extent.
#include <algorithm>

#include "platform/math/Math.h"

namespace engine {

struct Bounds {
    Vec3 center{};
    Vec3 size{};

    Vec3 extents() const { return size * 0.5f; }
    Vec3 min() const { return center - extents(); }
    Vec3 max() const { return center + extents(); }
    void setMinMax(const Vec3& lo, const Vec3& hi) {
        center = (lo + hi) * 0.5f;
        size = hi - lo;
    }
    bool contains(const Vec3& p) const {
        Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // A default box is a point at the origin, not an empty box, so growing it keeps the origin
    // inside: adding (4, 0, 0) gives centre 2 and size 4 along x.
    void encapsulate(const Vec3& p) {
        Vec3 lo = min(), hi = max();
        setMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                  {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
    }
    bool operator==(const Bounds&) const = default;
};

} // namespace engine
