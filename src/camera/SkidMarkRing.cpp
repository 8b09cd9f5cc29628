#include "camera/SkidMarkRing.h"

#include "platform/core/Time.h"

#include <algorithm>

using engine::Color32;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace skid {

SkidMarkRing::SkidMarkRing()
    : skidmarks(MAX_MARKS), vertices(MAX_MARKS * 4), normals(MAX_MARKS * 4), tangents(MAX_MARKS * 4),
      colors(MAX_MARKS * 4), uvs(MAX_MARKS * 4), triangles(MAX_MARKS * 6) {}

int SkidMarkRing::addSkidMark(const Vec3& pos, const Vec3& normal, float opacity, int lastIndex) {
    if (opacity > 1.0f)
        opacity = 1.0f;
    else if (opacity < 0.0f)
        return -1;
    black.a = static_cast<uint8_t>(opacity * 255.0f);
    return addSkidMark(pos, normal, black, lastIndex);
}

int SkidMarkRing::addSkidMark(const Vec3& pos, const Vec3& normal, Color32 colour, int lastIndex) {
    if (colour.a == 0) return -1;
    // A stale or foreign index (outside the ring) starts a new skid rather than reading past the ring.
    if (lastIndex < -1 || lastIndex >= MAX_MARKS) lastIndex = -1;

    const Vec3 newPos = pos + normal * GROUND_OFFSET;
    MarkSection* prev = nullptr;
    Vec3 d;
    int link = -1;
    if (lastIndex != -1) {
        prev = &skidmarks[lastIndex];
        d = newPos - prev->Pos;
        const float sqr = d.sqrLength();
        if (sqr < MIN_SQR_DISTANCE) return lastIndex;
        if (sqr > MAX_SQR_DISTANCE)
            prev = nullptr;
        else
            link = lastIndex;
    }

    MarkSection& cur = skidmarks[markIndex];
    cur.Pos = newPos;
    cur.Normal = normal;
    cur.Colour = colour;
    cur.Born = static_cast<float>(engine::Time::time());
    cur.LastIndex = link;

    if (prev) {
        const Vec3 across = engine::cross(d, normal).normalized();
        const Vec3 h = across * (MARK_WIDTH * 0.5f);
        cur.Posl = cur.Pos + h;
        cur.Posr = cur.Pos - h;
        cur.Tangent = Vec4{across.x, across.y, across.z, 1.0f};
        // The first section of a skid has no edge points yet: it takes this section's, so the first quad
        // of every skid has no area and the strip shows from its second section on.
        if (prev->LastIndex == -1) {
            prev->Tangent = cur.Tangent;
            prev->Posl = cur.Pos + h;
            prev->Posr = cur.Pos - h;
        }
    }

    updateSkidmarksMesh();
    const int added = markIndex;
    markIndex = (markIndex + 1) % MAX_MARKS;
    return added;
}

void SkidMarkRing::updateSkidmarksMesh() {
    const MarkSection& cur = skidmarks[markIndex];
    if (cur.LastIndex == -1) return;
    const MarkSection& prev = skidmarks[cur.LastIndex];
    const int v = markIndex * 4;
    vertices[v + 0] = prev.Posl;
    vertices[v + 1] = prev.Posr;
    vertices[v + 2] = cur.Posl;
    vertices[v + 3] = cur.Posr;
    normals[v + 0] = normals[v + 1] = prev.Normal;
    normals[v + 2] = normals[v + 3] = cur.Normal;
    tangents[v + 0] = tangents[v + 1] = prev.Tangent;
    tangents[v + 2] = tangents[v + 3] = cur.Tangent;
    colors[v + 0] = colors[v + 1] = prev.Colour;
    colors[v + 2] = colors[v + 3] = cur.Colour;
    uvs[v + 0] = Vec2{0, prev.Born};
    uvs[v + 1] = Vec2{1, prev.Born};
    uvs[v + 2] = Vec2{0, cur.Born};
    uvs[v + 3] = Vec2{1, cur.Born};
    // Wound to face along the normal, away from the ground: the window culls the other side.
    const int t = markIndex * 6;
    triangles[t + 0] = v;
    triangles[t + 1] = v + 1;
    triangles[t + 2] = v + 2;
    triangles[t + 3] = v + 2;
    triangles[t + 4] = v + 1;
    triangles[t + 5] = v + 3;
    meshUpdated = true;
    changedFirst = std::min(changedFirst, markIndex);
    changedLast = std::max(changedLast, markIndex);
}

} // namespace skid
