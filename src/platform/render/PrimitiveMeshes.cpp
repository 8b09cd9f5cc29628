// Built-in shapes for scene data that needs no modelled mesh: "primitive:cube", "primitive:plane",
// "primitive:cylinder", "primitive:sphere", "primitive:quad". Each is one unit across, centred on the origin
// (the plane lies flat, the quad faces -z), and scaled by the object's transform.
#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/render/Mesh.h"

namespace engine {
namespace {

struct Builder {
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<int> t;
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
        int base = static_cast<int>(v.size());
        for (const Vec3& p : {a, b, c, d}) {
            v.push_back(p);
            n.push_back(normal);
        }
        uv.insert(uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        t.insert(t.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    std::shared_ptr<Mesh> finish() {
        auto m = Mesh::create();
        m->setVertices(v);
        m->setNormals(n);
        m->setUv(uv);
        m->setTriangles(t);
        m->recalculateBounds();
        return m;
    }
};

std::shared_ptr<Mesh> cube() {
    Builder b;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {1.0f, -1.0f}) {
            Vec3 nrm, u, w;
            nrm[axis] = s;
            u[(axis + 1) % 3] = h;
            w[(axis + 2) % 3] = h;
            if (s < 0) std::swap(u, w);
            Vec3 c = nrm * h;
            b.quad(c - u - w, c + u - w, c + u + w, c - u + w, nrm);
        }
    return b.finish();
}

std::shared_ptr<Mesh> plane() {
    Builder b;
    b.quad({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, Vec3::up());
    return b.finish();
}

std::shared_ptr<Mesh> quadMesh() {
    Builder b;
    b.quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, Vec3::back());
    // Facing -z, it is seen from the other side than the builder's quads: wind it the other way round.
    for (size_t k = 0; k + 2 < b.t.size(); k += 3)
        std::swap(b.t[k + 1], b.t[k + 2]);
    return b.finish();
}

// Axis along y, height 1, radius 0.5; wheels lay it on its side.
std::shared_ptr<Mesh> cylinder() {
    Builder b;
    const int sides = 24;
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
        Vec3 p0{0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)}, p1{0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)};
        Vec3 mid = ((p0 + p1) * 0.5f).normalized();
        b.quad(p1 + Vec3{0, -0.5f, 0}, p0 + Vec3{0, -0.5f, 0}, p0 + Vec3{0, 0.5f, 0}, p1 + Vec3{0, 0.5f, 0},
               mid);
        for (float y : {0.5f, -0.5f}) {
            int base = static_cast<int>(b.v.size());
            Vec3 nrm{0, y > 0 ? 1.0f : -1.0f, 0};
            b.v.insert(b.v.end(), {{0, y, 0}, p0 + Vec3{0, y, 0}, p1 + Vec3{0, y, 0}});
            b.n.insert(b.n.end(), {nrm, nrm, nrm});
            b.uv.insert(b.uv.end(), {{0.5f, 0.5f}, {0, 0}, {1, 0}});
            // Wound like the cube's faces, so that the ends face outwards and are lit.
            if (y > 0)
                b.t.insert(b.t.end(), {base, base + 1, base + 2});
            else
                b.t.insert(b.t.end(), {base, base + 2, base + 1});
        }
    }
    return b.finish();
}

std::shared_ptr<Mesh> sphere() {
    Builder b;
    const int rings = 12, segments = 24;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            float theta = kPi * r / rings, phi = 2 * kPi * s / segments;
            Vec3 p{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            b.v.push_back(p * 0.5f);
            b.n.push_back(p);
            b.uv.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / rings});
        }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            int a = r * (segments + 1) + s, c = a + segments + 1;
            b.t.insert(b.t.end(), {a, c, a + 1, a + 1, c, c + 1});
        }
    return b.finish();
}

const AssetKindRegistrar
    primitives("primitive", [](const std::string& name, std::string& error) -> std::shared_ptr<Asset> {
        if (name == "cube") return cube();
        if (name == "plane") return plane();
        if (name == "quad") return quadMesh();
        if (name == "cylinder") return cylinder();
        if (name == "sphere") return sphere();
        error = "no primitive '" + name + "' (cube, plane, quad, cylinder, sphere)";
        return nullptr;
    });

} // namespace
} // namespace engine
