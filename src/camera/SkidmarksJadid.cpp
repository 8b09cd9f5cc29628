/*
 * Takes skid points from callers into a ring held in memory and copies what changed into a render
 * mesh late in the frame. start creates the ring and the mesh and ties the mesh to a renderer and
 * filter; the AddSkidMark calls write to the ring alone, which raises its flag and widens its
 * changed range. lateUpdate reads that flag and range, uploads and resets both, so a point added
 * after it has run waits in the ring until the next frame.
 */
#include "camera/SkidmarksJadid.h"

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;

void SkidmarksJadid::awake() {
    // The mesh holds world coordinates, so its object must sit at the origin unturned.
    transform().setPositionAndRotation(Vec3::zero(), Quat{});
}

void SkidmarksJadid::start() {
    ring_ = std::make_unique<skid::SkidMarkRing>();
    marksMesh = Mesh::create();
    marksMesh->name = "Skidmarks";
    marksMesh->markDynamic();

    // Components already on the object are reused and missing ones added, so the scene need not
    // supply either.
    MeshRenderer* renderer = gameObject().getComponent<MeshRenderer>();
    if (!renderer) renderer = gameObject().addComponent<MeshRenderer>();
    MeshFilter* filter = gameObject().getComponent<MeshFilter>();
    if (!filter) filter = gameObject().addComponent<MeshFilter>();
    mr = renderer;
    mf = filter;
    filter->setSharedMesh(marksMesh);
    renderer->setSharedMaterial(skidmarksMaterial);
    renderer->shadowCastingMode = ShadowCastingMode::Off;
    renderer->receiveShadows = false;
    renderer->lightProbeUsage = LightProbeUsage::Off;
}

// Before start has made the ring this returns −1, which the caller can pass straight back to begin
// a new skid.
int SkidmarksJadid::AddSkidMark(Vec3 pos, Vec3 normal, float opacity, int lastIndex) {
    return ring_ ? ring_->addSkidMark(pos, normal, opacity, lastIndex) : -1;
}

int SkidmarksJadid::AddSkidMark(Vec3 pos, Vec3 normal, Color32 colour, int lastIndex) {
    return ring_ ? ring_->addSkidMark(pos, normal, colour, lastIndex) : -1;
}

void SkidmarksJadid::lateUpdate() {
    if (!ring_ || !ring_->meshUpdated) return;
    skid::SkidMarkRing& ring = *ring_;
    ring.meshUpdated = false;
    Mesh& mesh = *marksMesh;
    // A new mesh has no vertices while the ring has 2048 * 4 = 8192, so the full copy comes first.
    // The vertices are set before the triangles, whose indices refer to them.
    if (mesh.vertexCount() != static_cast<int>(ring.vertices.size())) {
        // The first hand-over sizes the mesh to the whole ring; later ones copy the slots written since.
        mesh.setVertices(ring.vertices);
        mesh.setNormals(ring.normals);
        mesh.setTangents(ring.tangents);
        mesh.setTriangles(ring.triangles);
        mesh.setColors(std::span<const Color32>(ring.colors));
        mesh.setUv(ring.uvs);
    } else if (ring.changedFirst <= ring.changedLast) {
        // Slots 3 to 5 make 3 slots: 12 vertices from 12 on and 18 indices from 18 on. If the ring
        // wraps between two hand-overs, slots 2047 and 0 are both in the range, which then spans
        // the whole ring: more is copied, but nothing is missed.
        const auto slots = static_cast<size_t>(ring.changedLast - ring.changedFirst + 1);
        const auto v = static_cast<size_t>(ring.changedFirst) * 4;
        const auto t = static_cast<size_t>(ring.changedFirst) * 6;
        // Views into the ring's own arrays; nothing is copied until the mesh takes them.
        auto part = [](const auto& all, size_t from, size_t count) {
            return std::span(all).subspan(from, count);
        };
        mesh.updateVertexRange(v, part(ring.vertices, v, slots * 4), part(ring.normals, v, slots * 4),
                               part(ring.tangents, v, slots * 4), part(ring.colors, v, slots * 4),
                               part(ring.uvs, v, slots * 4));
        mesh.updateTriangleRange(t, part(ring.triangles, t, slots * 6));
    }
    // An empty range, first above last: the next slot written becomes both ends through the ring's
    // min and max.
    ring.changedFirst = skid::SkidMarkRing::MAX_MARKS;
    ring.changedLast = -1;
    if (!haveSetBounds) {
        // Never culled within 5000 units of the origin, and never measured again.
        mesh.setBounds(Bounds{Vec3::zero(), Vec3{10000, 10000, 10000}});
        haveSetBounds = true;
    }
    if (MeshFilter* filter = mf.get()) filter->setSharedMesh(marksMesh);
}

namespace {
const ComponentRegistrar<SkidmarksJadid> reg("SkidmarksJadid", [](auto& t) {
    t.field("skidmarksMaterial", &SkidmarksJadid::skidmarksMaterial);
    t.field("marksMesh", &SkidmarksJadid::marksMesh);
    t.field("mr", &SkidmarksJadid::mr);
    t.field("mf", &SkidmarksJadid::mf);
    t.field("haveSetBounds", &SkidmarksJadid::haveSetBounds);
    t.property("markIndex", [](SkidmarksJadid& s) { return s.markIndex(); });
    t.property("meshUpdated", [](SkidmarksJadid& s) { return s.meshUpdated(); });
    // The name is overloaded, so the cast picks the form to register: the one taking an opacity.
    t.method("AddSkidMark",
             static_cast<int (SkidmarksJadid::*)(Vec3, Vec3, float, int)>(&SkidmarksJadid::AddSkidMark));
});
} // namespace
