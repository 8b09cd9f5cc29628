/*
 * Builds the model, view and projection matrices that carry a vertex into OpenGL's clip space, and
 * multiplies them. A vertex is a column, so a chain reads projection * view * model and the
 * rightmost factor acts first. The builders start from the identity and write just the elements
 * that may differ from it.
 */
#pragma once
// Column-major 4×4 matrices for the windowed renderer (OpenGL's layout).
#include <cmath>

#include "platform/math/Math.h"

namespace engine {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k)
                    s += at(rr, k) * o.at(k, c);
                r.at(rr, c) = s;
            }
        return r;
    }

    static Mat4 trs(const Vec3& t, const Quat& q, const Vec3& s) {
        Mat4 r;
        // The columns are the turned axes times their scale, so a vertex is scaled, then rotated,
        // then moved by `t`.
        Vec3 x = q * Vec3{s.x, 0, 0}, y = q * Vec3{0, s.y, 0}, z = q * Vec3{0, 0, s.z};
        r.at(0, 0) = x.x;
        r.at(1, 0) = x.y;
        r.at(2, 0) = x.z;
        r.at(0, 1) = y.x;
        r.at(1, 1) = y.y;
        r.at(2, 1) = y.z;
        r.at(0, 2) = z.x;
        r.at(1, 2) = z.y;
        r.at(2, 2) = z.z;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }

    // The view of a camera at `eye` with rotation `q` that looks along its +z (the game's forward); OpenGL
    // looks down -z, so z is mirrored.
    static Mat4 view(const Vec3& eye, const Quat& q) {
        Quat inv = q.inverse();
        Vec3 x = inv * Vec3::right(), y = inv * Vec3::up(), z = inv * Vec3::forward();
        Vec3 t = inv * (-eye);
        Mat4 r;
        r.at(0, 0) = x.x;
        r.at(0, 1) = y.x;
        r.at(0, 2) = z.x;
        r.at(0, 3) = t.x;
        r.at(1, 0) = x.y;
        r.at(1, 1) = y.y;
        r.at(1, 2) = z.y;
        r.at(1, 3) = t.y;
        // The negated third row puts a point 5 units ahead of the camera at z = -5.
        r.at(2, 0) = -x.z;
        r.at(2, 1) = -y.z;
        r.at(2, 2) = -z.z;
        r.at(2, 3) = -t.z;
        return r;
    }

    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
        Mat4 r;
        float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        // With near 1 and far 3 these are -2 and -3: z = -1 gives -1 / 1 and z = -3 gives 3 / 3,
        // so depth runs from -1 to 1.
        r.at(2, 2) = (farZ + nearZ) / (nearZ - farZ);
        r.at(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
        // Makes w equal to -z for the perspective division; the identity's 1 in the corner has to
        // go.
        r.at(3, 2) = -1;
        r.at(3, 3) = 0;
        return r;
    }

    static Mat4 orthographic(float halfHeight, float aspect, float nearZ, float farZ) {
        Mat4 r;
        // Half height 5 at aspect 2 shows 20 × 10 units.
        r.at(0, 0) = 1.0f / (halfHeight * aspect);
        r.at(1, 1) = 1.0f / halfHeight;
        r.at(2, 2) = -2.0f / (farZ - nearZ);
        r.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
        return r;
    }
};

} // namespace engine
