#pragma once
// The ring of tyre-mark sections behind the skid-mark mesh: 2048 sections, each joined to the previous
// section of its skid by one quad. All storage is sized once when the ring is made; adding a section
// rewrites only its own four vertices and six indices, and the range of slots written is kept so that only it
// is handed on. Vertices are in world coordinates.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Color32.h"

namespace skid {

// One point of a skid.
struct MarkSection {
    engine::Vec3 Pos;     // centre, lifted off the ground along the normal
    engine::Vec3 Normal;  // ground normal
    engine::Vec4 Tangent; // unit vector across the mark, w = 1
    engine::Vec3 Posl;    // Pos + half the width across
    engine::Vec3 Posr;    // Pos − half the width across
    engine::Color32 Colour;
    float Born = 0;    // game time the section was laid down: its texture coordinate v, by which it fades
    int LastIndex = 0; // ring slot of the previous section of the skid, −1 when this one starts it
};

class SkidMarkRing {
  public:
    static constexpr int MAX_MARKS = 2048;
    static constexpr float MARK_WIDTH = 0.35f;
    static constexpr float GROUND_OFFSET = 0.02f;
    static constexpr float MIN_DISTANCE = 0.25f;
    static constexpr float MIN_SQR_DISTANCE = MIN_DISTANCE * MIN_DISTANCE;
    // Beyond ten times the minimum (a gap of about 0.79) the skid is broken and a new strip begins.
    static constexpr float MAX_SQR_DISTANCE = MIN_SQR_DISTANCE * 10.0f;

    SkidMarkRing();

    // Opacity above 1 counts as 1; below 0 adds nothing and returns −1. Sets the alpha of `black` to
    // opacity × 255 (truncated) and adds a section of that colour.
    int addSkidMark(const engine::Vec3& pos, const engine::Vec3& normal, float opacity, int lastIndex);
    // Returns the slot of the new section; `lastIndex` unchanged when the point is closer than
    // MIN_DISTANCE to it; −1 when the colour's alpha is 0. Pass −1 to start a new skid.
    int addSkidMark(const engine::Vec3& pos, const engine::Vec3& normal, engine::Color32 colour,
                    int lastIndex);

    int markIndex = 0; // slot the next section takes
    std::vector<MarkSection> skidmarks;
    std::vector<engine::Vec3> vertices, normals;
    std::vector<engine::Vec4> tangents;
    std::vector<engine::Color32> colors;
    std::vector<engine::Vec2> uvs;
    std::vector<int> triangles;
    bool meshUpdated = false; // a quad was written since the mesh was last handed over
    // The slots whose quads were written since the mesh was last handed over, first to last (inclusive;
    // empty when first > last). Cleared by whoever hands the mesh over.
    int changedFirst = MAX_MARKS;
    int changedLast = -1;
    engine::Color32 black{0, 0, 0, 255};

  private:
    // Writes the quad of slot `markIndex` from its section and the previous one.
    void updateSkidmarksMesh();
};

} // namespace skid
