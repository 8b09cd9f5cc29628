/*
 * Builds a list of spheres and lines from waypoint positions. The component gathers the positions
 * of its waypoints and passes them to a free function that needs no scene, so the geometry can be
 * produced from plain points as well.
 */
#include "race/QuorlPositionSystemWayPoint.h"

#include "platform/core/Register.h"

using namespace engine;

namespace {
constexpr Color kMarker{0, 1, 1, 0.3f};
constexpr Color kLine{1, 0, 0, 1};
} // namespace

WaypointDrawing waypointDrawing(const std::vector<const Vec3*>& points) {
    WaypointDrawing d;
    const size_t n = points.size();
    bool closed = false;
    for (size_t i = 0; i < n; ++i) {
        if (!points[i]) continue;
        d.spheres.push_back({*points[i], 2, false, kMarker});
        d.spheres.push_back({*points[i], 20, true, kMarker});
        // A missing neighbour leaves a gap; the line is not drawn across to the next waypoint
        // present.
        if (i + 1 < n && points[i + 1]) {
            d.lines.push_back({*points[i], *points[i + 1], kLine});
            // Every segment before the last two would draw the closing line again; once is enough for a
            // picture. A gap early in the list must not lose it.
            if (!closed && i + 2 < n && points[n - 1] && points[0]) {
                // Four points give 0-1, then 3-0 here, then 1-2 and 2-3. With two points, i + 2 <
                // n never holds, so their single line is not doubled.
                d.lines.push_back({*points[n - 1], *points[0], kLine});
                closed = true;
            }
        }
    }
    return d;
}

WaypointDrawing QuorlPositionSystemWayPoint::drawing() const {
    // Sized in full beforehand because points keeps addresses into it; growing the vector later
    // could move the elements and leave those pointers dangling.
    std::vector<Vec3> positions(waypoints.size());
    std::vector<const Vec3*> points(waypoints.size(), nullptr);
    for (size_t i = 0; i < waypoints.size(); ++i)
        if (GameObject* o = waypoints[i].get()) {
            positions[i] = o->transform().position();
            points[i] = &positions[i];
        }
    return waypointDrawing(points);
}

namespace {
const ComponentRegistrar<QuorlPositionSystemWayPoint> reg("QuorlPositionSystemWayPoint", [](auto& t) {
    t.field("waypoints", &QuorlPositionSystemWayPoint::waypoints);
    // Each read builds the whole drawing anew to count its lines; three present waypoints give 3.
    t.property("lineCount",
               [](QuorlPositionSystemWayPoint& q) { return static_cast<int>(q.drawing().lines.size()); });
});
} // namespace
