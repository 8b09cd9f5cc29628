/*
 * Builds, converts and blends rotations held as x, y, z, w quaternions, and blends vectors along
 * an arc. Angles are degrees at the interface and radians inside. Since q and -q are the same
 * rotation, the blends and angle() take whichever sign lies nearer. Inputs with no usable
 * direction, or nearly parallel ones, are caught before a division by almost zero.
 */
#include "platform/math/Math.h"

#include <initializer_list>
#include <utility>

namespace engine {

Quat Quat::angleAxis(float degrees, const Vec3& axis) {
    Vec3 n = axis.normalized();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(float pitch, float yaw, float roll) {
    // The product of the turns about y, x and z; a zero angle turns nothing and is left out.
    auto turn = [](float degrees, int axis) {
        const float h = degrees * kDeg2Rad * 0.5f;
        Quat q{0, 0, 0, std::cos(h)};
        (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = std::sin(h);
        return q;
    };
    Quat q = identity();
    bool turned = false;
    // Yaw times pitch times roll means a rotated vector gets the roll first and the yaw last, the
    // order eulerAngles() undoes.
    for (auto [degrees, axis] : {std::pair{yaw, 1}, std::pair{pitch, 0}, std::pair{roll, 2}}) {
        if (degrees == 0) continue;
        q = turned ? q * turn(degrees, axis) : turn(degrees, axis);
        turned = true;
    }
    return q;
}

Quat Quat::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) return identity();
    const float k = 1.0f / l; // one division: this runs for every placement written
    return {x * k, y * k, z * k, w * k};
}

static float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative such as -1e-6 plus 360 rounds to exactly 360 in float, which must come out
    // as 0.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

Vec3 Quat::eulerAngles() const {
    // Inverse of q = Ry * Rx * Rz.
    Quat q = normalized();
    float sinPitch = 2.0f * (q.w * q.x - q.y * q.z);
    float pitch, yaw, roll;
    // Looking straight up or down, yaw and roll turn about the same line and only their
    // combination can be recovered, so yaw takes it all: pitch 90, yaw 50, roll 20 reads back as
    // 90, 30, 0.
    if (std::fabs(sinPitch) >= 0.99999f) {
        pitch = std::copysign(kPi / 2.0f, sinPitch);
        yaw = 2.0f * std::atan2(q.y, q.w);
        roll = 0.0f;
    } else {
        pitch = std::asin(sinPitch);
        yaw = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        roll = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    return {wrap360(pitch * kRad2Deg), wrap360(yaw * kRad2Deg), wrap360(roll * kRad2Deg)};
}

Quat Quat::lookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() < 1e-12f) return identity();
    Vec3 r = cross(up, f);
    // Here `up` is parallel to the view direction and gives no sideways axis, so Vec3::up() is
    // tried in its place.
    if (r.sqrLength() < 1e-12f)
        r = cross(Vec3::forward(), f).sqrLength() > 1e-12f ? cross(Vec3::up(), f) : Vec3::right();
    // A forward along Vec3::up() makes that second cross product zero as well.
    if (r.sqrLength() < 1e-12f) r = Vec3::right();
    r = r.normalized();
    Vec3 u = cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times one component, chosen to be well away from zero. A half
    // turn about y has trace -1 and m11 = 1, so the third branch runs with s = 4 and gives y = 1,
    // w = 0.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::fromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 a = from.normalized(), b = to.normalized();
    float d = dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    // For opposite vectors the cross product and 1 + d both vanish, so a half turn about some
    // perpendicular axis is used; the second cross covers `from` lying along Vec3::right().
    if (d <= -1.0f + 1e-6f) {
        Vec3 axis = cross(Vec3::right(), a);
        if (axis.sqrLength() < 1e-6f) axis = cross(Vec3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vec3 c = cross(a, b);
    // The cross has length sin and w is 1 + cos, which normalise to the sine and cosine of half
    // the angle. At 90 degrees both are 1 and become 0.707.
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float dot(const Quat& a, const Quat& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

float angle(const Quat& a, const Quat& b) {
    float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
    // Differences below about 0.16 degrees count as zero, which makes rotateTowards() land exactly
    // on its target.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

static Quat slerpUnclamped(const Quat& a, Quat b, float t) {
    float d = dot(a, b);
    // Negating one end takes the shorter way round; without it the blend could turn through more
    // than 180 degrees.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // So close together, sin(theta) is too small to divide by, and a straight blend is practically
    // the same.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quat slerp(const Quat& a, const Quat& b, float t) {
    return slerpUnclamped(a, b, clamp01(t));
}

Quat lerp(const Quat& a, const Quat& b, float t) {
    t = clamp01(t);
    Quat c = b;
    if (dot(a, b) < 0.0f) c = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (c.x - a.x) * t, a.y + (c.y - a.y) * t, a.z + (c.z - a.z) * t, a.w + (c.w - a.w) * t}
        .normalized();
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float a = angle(from, to);
    if (a == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; the cap at 1 prevents overshooting.
    return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / a));
}

Vec3 slerp(const Vec3& a, const Vec3& b, float t) {
    t = clamp01(t);
    float la = a.length(), lb = b.length();
    if (la < 1e-6f || lb < 1e-6f) return lerp(a, b, t);
    Vec3 na = a / la, nb = b / lb;
    float d = std::clamp(dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(d) * t;
    // The part of nb at right angles to na; it spans the plane of the turn. Length is blended
    // separately, so 2 to 4 at t = 0.5 gives 3.
    Vec3 rel = (nb - na * d);
    Vec3 dir = rel.sqrLength() < 1e-12f ? na : na * std::cos(theta) + rel.normalized() * std::sin(theta);
    return dir * (la + (lb - la) * t);
}

} // namespace engine
