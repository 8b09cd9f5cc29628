#pragma once
// A closed route of waypoints around a track, for the computer driver and for traces. The points are
// `waypoints` in order, or, when that list is empty, the object's direct children in child order. The
// route is measured when it starts (the points are scene data and do not move during a race).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace engine {

class GameObject;

class WaypointRoute : public Component {
  public:
    std::vector<Ref<GameObject>> waypoints;

    void start() override;
    // Takes the point positions again (after the route's objects were moved by code).
    void rebuild();

    int pointCount() const { return static_cast<int>(points_.size()); }
    const Vec3& point(int i) const { return points_[wrap(i)]; }
    // Distance along the route from point 0 to point i, m.
    float distanceAt(int i) const { return distances_[wrap(i)]; }
    float length() const { return length_; }
    // Position and unit direction at route distance s (wraps around the loop).
    Vec3 positionAt(float s) const;
    Vec3 directionAt(float s) const;
    // Curvature (1/m) around route distance s, from the points about 10 m before and after it.
    float curvatureAt(float s) const;
    // The same from a table kept every half metre along the route, for reads many times a step (the computer
    // driver's look down the road).
    float curvatureAhead(float s) const;
    // The route distance nearest to `p`, searching the segments from `hintSegment` a few ahead and one
    // behind (never jumps across the track); the segment found goes back into hintSegment.
    float project(const Vec3& p, int& hintSegment, int searchAhead = 6) const;
    // Nearest route distance over the whole loop.
    float projectGlobal(const Vec3& p, int& segment) const;
    int segmentAt(float s) const;
    float wrapDistance(float s) const;

  private:
    int wrap(int i) const {
        int n = static_cast<int>(points_.size());
        return n == 0 ? 0 : ((i % n) + n) % n;
    }
    std::vector<Vec3> points_;
    // Route distance and squared distance of the point on segment i (0 .. pointCount-1) nearest to p.
    void nearestOnSegment(int i, const Vec3& p, float& s, float& d2) const;
    std::vector<float> distances_;
    std::vector<float> segmentLengths_; // from point i to the next
    std::vector<float> curvature_;      // at each point
    std::vector<float> curvatureTable_; // every half metre from point 0, a lap and a step round
    float length_ = 0;
};

} // namespace engine
