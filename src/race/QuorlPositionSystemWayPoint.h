#pragma once
// An aid for laying out a track: the loop of its waypoints as a drawing (a cyan marker and a 20 m ring at
// every waypoint, red lines between them and back to the first). Without a scene editor the drawing is
// offered to debug overlays through waypointDrawing(); the running game does nothing with it.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

struct WaypointDrawing {
    struct Sphere {
        engine::Vec3 centre;
        float radius;
        bool wire;
        engine::Color colour;
    };
    struct Line {
        engine::Vec3 from, to;
        engine::Color colour;
    };
    std::vector<Sphere> spheres;
    std::vector<Line> lines;
};

// The drawing of waypoints at `points` (null entries are missing waypoints). With three or more a closed
// red loop; two give one line and no closing line.
WaypointDrawing waypointDrawing(const std::vector<const engine::Vec3*>& points);

class QuorlPositionSystemWayPoint : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> waypoints;

    WaypointDrawing drawing() const;
};
