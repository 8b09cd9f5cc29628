/*
 * Dents a mesh for one impact. dentVertices rejects an unusable frame before touching a vertex,
 * then passes each one to dentVertex, which takes it to world space, measures how far it lies from
 * the impact, chooses a push direction and turns the push back into the car's axes.
 */
#include "pursuit/DentRules.h"

#include <cmath>

namespace pursuit::dent {

using engine::Vec3;

namespace {
bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(const engine::Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
bool usable(const DentFrame& f) {
    return finite(f.holderPosition) && finite(f.holderRotation) && finite(f.carScale) &&
           finite(f.carPosition) && finite(f.carRotationInverse) && finite(f.origin) &&
           std::isfinite(f.force) && f.force > 0 && std::isfinite(f.sqrRange) && f.sqrRange > 0 &&
           std::isfinite(f.maxMoveDelta) && std::isfinite(f.impactDirManipulator);
}
} // namespace

float impactStrength(const Vec3& impactVelocity, const Vec3& contactNormal, const Vec3& colPointToMe) {
    float s = impactVelocity.length() * engine::dot(contactNormal, colPointToMe.normalized());
    // An overflowing or NaN product counts as no impact.
    return std::isfinite(s) ? s : 0.0f;
}

Vec3 dentVertex(const Vec3& v, const DentFrame& f) {
    Vec3 w = f.holderPosition + f.holderRotation * engine::scale(v, f.carScale);
    Vec3 d = w - f.origin;
    float sq = d.sqrLength();
    // The negated test also leaves the vertex alone when the squared distance is NaN.
    if (!(sq < f.sqrRange)) return v;
    // A ratio of squares: at half the range it is 0.25, so a force of 0.8 with a maxMoveDelta of 1
    // moves the vertex 0.6.
    float falloff = sq / f.sqrRange;
    Vec3 toAxis{f.carPosition.x - w.x, 0, f.carPosition.z - w.z};
    Vec3 dir = f.impactDirManipulator <= 0   ? d.normalized()
               : f.impactDirManipulator >= 1 ? toAxis.normalized()
                                             : engine::slerp(d, toAxis, f.impactDirManipulator).normalized();
    // normalized() gives zero for a zero vector: a vertex at the impact point is pushed towards the axis.
    if (dir.sqrLength() == 0) dir = toAxis.normalized();
    // Reached when the vertex lies on the car's vertical axis, where toAxis has no length.
    if (dir.sqrLength() == 0) dir = d.normalized();
    if (dir.sqrLength() == 0) dir = Vec3::down();
    Vec3 moved = v + f.carRotationInverse * (dir * (f.force * (1 - falloff) * f.maxMoveDelta));
    return finite(moved) ? moved : v;
}

int dentVertices(std::span<Vec3> vertices, const DentFrame& f) {
    if (!usable(f)) return 0;
    int moved = 0;
    for (Vec3& v : vertices) {
        Vec3 n = dentVertex(v, f);
        if (n != v) {
            v = n;
            ++moved;
        }
    }
    return moved;
}

} // namespace pursuit::dent
