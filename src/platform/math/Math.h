/*
 * Small value types and inline functions that hold no shared state, so results depend on the
 * arguments alone. The scalar helpers build on each other: clamp01 bounds the blends, deltaAngle
 * lets the angle helpers cross the 0/360 seam, and repeat carries pingPong. The vector functions
 * follow the same pattern, with angle, project and normalized returning a fixed fallback for
 * near-zero vectors instead of dividing by them. Rotating by a quaternion and inverting one both
 * expect unit length.
 */
#pragma once
// Vectors, quaternions, colours and the scalar helpers the game uses. World frame: y up, x right, z forward;
// angles in degrees at the API; Euler angles are applied roll (z), then pitch (x), then yaw (y).
#include <algorithm>
#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline float clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}
// t is clamped to [0, 1].
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
// Extrapolates outside [0, 1]: from 0 to 10, t = 1.5 gives 15.
inline float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Works for falling ranges too: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75. An empty
// range returns 0 instead of dividing by zero.
inline float inverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : clamp01((v - a) / (b - a));
}
// Moves by at most maxDelta, never overshooting.
inline float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// Shortest signed difference b - a in degrees, in (-180, 180].
inline float deltaAngle(float a, float b) {
    // fmod keeps the sign of the difference and leaves it within (-360, 360), so one correction
    // below is enough. From 350 to 10 the difference -340 becomes 20; exactly -180 becomes 180.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}
// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
inline float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}
// Within reach it returns target as given, which may differ from current by whole turns. Otherwise
// the result continues from current without wrapping: 350 towards 20 by 10 has d = 30 and gives
// 360.
inline float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return moveTowards(current, current + d, maxDelta);
}
// floor rounds down, so negative input wraps upwards: repeat(-1, 3) is -1 + 3 = 2. The clamp
// catches rounding just outside the range; length must be positive.
inline float repeat(float t, float length) {
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// A triangle wave with period 2 * length. For t = 5 and length 3, repeat leaves 5 and the result
// is 3 - |5 - 3| = 1.
inline float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
// Zero counts as positive, so the result is never 0.
inline float sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}
// Here t is the blend fraction and from and to are the output values, not edges. With t = 0.25 the
// eased weight is 0.15625, so 0 to 10 gives 1.5625.
inline float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
// The tolerance is relative for large values, about 0.001 at 1000, and has a floor of 8e-6 so that
// comparisons near zero still work.
inline bool approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float sqrLength() const { return x * x + y * y; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Exact comparison per component; computed values that differ by rounding are unequal.
    bool operator==(const Vec3&) const = default;
    // Any index other than 0 and 1 selects z.
    float& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
    float operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrLength() const { return x * x + y * y + z * z; }
    Vec3 normalized() const {
        float l = length();
        // A vector no longer than 1e-5 has no usable direction and gives zero, so callers can't
        // assume unit length.
        return l > 1e-5f ? *this * (1.0f / l) : Vec3{};
    }

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
};
inline Vec3 operator*(float s, const Vec3& v) {
    return v * s;
}
inline float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// In this frame cross(right, up) is forward; swapping the operands flips the sign.
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 scale(const Vec3& a, const Vec3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float distance(const Vec3& a, const Vec3& b) {
    return (a - b).length();
}
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * clamp01(t);
}
inline Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 d = target - current;
    float l = d.length();
    // The zero test matters when maxDelta is negative, where the first test fails and d / l would
    // divide by zero.
    if (l <= maxDelta || l == 0.0f) return target;
    return current + d / l * maxDelta;
}
// Dividing by the squared length means onNormal need not be a unit vector. A near-zero one gives
// zero, and projectOnPlane then returns v unchanged.
inline Vec3 project(const Vec3& v, const Vec3& onNormal) {
    float s = onNormal.sqrLength();
    return s < 1e-12f ? Vec3{} : onNormal * (dot(v, onNormal) / s);
}
inline Vec3 projectOnPlane(const Vec3& v, const Vec3& normal) {
    return v - project(v, normal);
}
// Unsigned angle in degrees.
inline float angle(const Vec3& a, const Vec3& b) {
    float d = std::sqrt(a.sqrLength() * b.sqrLength());
    if (d < 1e-15f) return 0.0f;
    // Rounding can push the quotient slightly past 1, where acos would return NaN.
    return std::acos(std::clamp(dot(a, b) / d, -1.0f, 1.0f)) * kRad2Deg;
}
// The axis only decides the sign; the size is the full angle between the vectors, not the angle
// seen along the axis. Forward to right about up is +90, and a zero dot product keeps the positive
// sign.
inline float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    float a = angle(from, to);
    return dot(axis, cross(from, to)) < 0.0f ? -a : a;
}

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const Vec4&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
};
inline Color lerp(const Color& a, const Color& b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    // Compares components, so q and its negation are unequal although they describe the same
    // rotation.
    bool operator==(const Quat&) const = default;

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    static Quat angleAxis(float degrees, const Vec3& axis);
    // Roll about z first, then pitch about x, then yaw about y.
    static Quat euler(float pitch, float yaw, float roll);
    static Quat euler(const Vec3& e) { return euler(e.x, e.y, e.z); }
    // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
    static Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3::up());
    static Quat fromToRotation(const Vec3& from, const Vec3& to);

    // The right operand acts first: (a * b) * v equals a * (b * v). Swapping the factors generally
    // changes the result.
    Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Rotates without building a matrix and assumes a unit quaternion. For 90 degrees about y, u
    // is (0, 0.707, 0) and w is 0.707; forward gives t = (1.414, 0, 0), and the sum (0, 0, 1) +
    // (1, 0, 0) + (0, 0, -1) is right.
    Vec3 operator*(const Vec3& v) const {
        Vec3 u{x, y, z};
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
    // The conjugate equals the inverse only at unit length, so normalize first if the length may
    // have drifted.
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const;
    // Pitch, yaw, roll in degrees, each in [0, 360).
    Vec3 eulerAngles() const;
};
float dot(const Quat& a, const Quat& b);
float angle(const Quat& a, const Quat& b);
Quat slerp(const Quat& a, const Quat& b, float t);
Quat lerp(const Quat& a, const Quat& b, float t);
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
Vec3 slerp(const Vec3& a, const Vec3& b, float t);

} // namespace engine
