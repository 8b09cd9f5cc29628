// Every built-in mesh winds its triangles the same way about its normals, so that no face is drawn as a back
// face (unlit) by the windowed game.
#include <gtest/gtest.h>

#include "platform/core/Asset.h"
#include "platform/render/Mesh.h"

using namespace engine;

TEST(PrimitiveMesh, EveryTriangleWindsTheWayTheCubeDoes) {
    for (const char* name : {"cube", "plane", "quad", "cylinder", "sphere"}) {
        SCOPED_TRACE(name);
        auto mesh = AssetDatabase::instance().get<Mesh>("primitive", name);
        ASSERT_NE(mesh, nullptr);
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        const auto& t = mesh->triangles();
        ASSERT_EQ(n.size(), v.size());
        int against = 0, checked = 0;
        for (size_t k = 0; k + 2 < t.size(); k += 3) {
            Vec3 a = v[t[k]], b = v[t[k + 1]], c = v[t[k + 2]];
            Vec3 face = cross(b - a, c - a);
            if (face.length() < 1e-6f) continue; // the poles of the sphere
            Vec3 normal = n[t[k]] + n[t[k + 1]] + n[t[k + 2]];
            ++checked;
            // The engine's front faces wind clockwise about their outward normal.
            if (dot(face, normal) > 0) ++against;
        }
        EXPECT_GT(checked, 0);
        EXPECT_EQ(against, 0);
    }
}
