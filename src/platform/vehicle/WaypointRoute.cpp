/*
 * Measures a closed loop of points once and then answers questions about it by distance along the
 * route, in metres from point 0. The rebuild fills the points, then their distances, then the
 * curvature at each point and last the half-metre table, because each stage is sampled through the
 * one before. Queries by distance wrap round the loop, so callers may pass negative values or
 * several laps. The projections go the other way, from a place in the world to the nearest route
 * distance.
 */
#include "platform/vehicle/WaypointRoute.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"

namespace engine {

namespace {
// Curvature of the circle through three points (Menger): 4 · area / product of the sides.
float circleCurvature(const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 ab = b - a, bc = c - b, ca = a - c;
    // -ca is c - a, so this is the cross product of two sides leaving a. For (1,0,0), (0,0,1),
    // (-1,0,0) it gives 2, the sides multiply to 4, and the result is 2 · 2 / 4 = 1, a circle of
    // radius 1.
    float area2 = cross(ab, -ca).length(); // twice the area
    float prod = ab.length() * bc.length() * ca.length();
    // Points that coincide make the product of the sides zero; they count as straight instead of
    // dividing by it.
    return prod > 1e-6f ? 2.0f * area2 / prod : 0.0f;
}
constexpr float kCurvatureSpan = 10.0f;     // m either side
constexpr float kCurvatureTableStep = 0.5f; // m between the entries of the curvature table
} // namespace

void WaypointRoute::start() {
    rebuild();
}

void WaypointRoute::rebuild() {
    points_.clear();
    if (!waypoints.empty()) {
        for (auto& w : waypoints)
            if (w) points_.push_back(w->transform().position());
    } else {
        for (Transform* c : transform().children())
            points_.push_back(c->position());
    }
    const int n = static_cast<int>(points_.size());
    distances_.assign(points_.size(), 0.0f);
    segmentLengths_.assign(points_.size(), 0.0f);
    curvature_.assign(points_.size(), 0.0f);
    length_ = 0;
    if (n < 2) {
        Log::warnOnce("route-short:" + gameObject().name(),
                      "A waypoint route needs at least two points: " + gameObject().name());
        return;
    }
    // The modulo closes the loop with a segment from the last point to the first. A square with 10
    // m sides gets the distances 0, 10, 20, 30 and a length of 40.
    for (int i = 0; i < n; ++i) {
        distances_[size_t(i)] = length_;
        segmentLengths_[size_t(i)] = distance(points_[size_t(i)], points_[size_t((i + 1) % n)]);
        length_ += segmentLengths_[size_t(i)];
    }
    // This needs a pass of its own: positionAt wraps by the full length and searches all
    // distances, so neither may still be growing.
    for (int i = 0; i < n; ++i) {
        float s = distances_[size_t(i)];
        curvature_[size_t(i)] = circleCurvature(positionAt(s - kCurvatureSpan), points_[size_t(i)],
                                                positionAt(s + kCurvatureSpan));
    }
    // One entry more than the table's steps: the last is the first again, a lap on.
    const size_t steps = static_cast<size_t>(std::ceil(length_ / kCurvatureTableStep));
    // A 40 m loop has 80 steps and 81 entries. The extra one lets curvatureAhead blend entry i
    // with i + 1 at the end of the lap without wrapping.
    curvatureTable_.resize(steps + 1);
    for (size_t j = 0; j <= steps; ++j)
        curvatureTable_[j] = curvatureAt(static_cast<float>(j) * kCurvatureTableStep);
}

float WaypointRoute::wrapDistance(float s) const {
    if (length_ <= 0) return 0;
    // fmod keeps the sign of s: on a 40 m loop -5 stays -5 and the next line turns it into 35.
    s = std::fmod(s, length_);
    return s < 0 ? s + length_ : s;
}

int WaypointRoute::segmentAt(float s) const {
    if (points_.size() < 2) return 0;
    s = wrapDistance(s);
    // Finds the first point beyond s and steps back one. With distances 0, 10, 20, 30, s = 10
    // gives segment 1: a point belongs to the segment it starts.
    auto it = std::upper_bound(distances_.begin(), distances_.end(), s);
    return std::max(0, static_cast<int>(it - distances_.begin()) - 1);
}

Vec3 WaypointRoute::positionAt(float s) const {
    if (points_.empty()) return transform().position();
    if (points_.size() < 2) return points_[0];
    s = wrapDistance(s);
    int i = segmentAt(s);
    const Vec3& a = point(i);
    const Vec3& b = point(i + 1);
    float seg = distance(a, b);
    float t = seg > 1e-6f ? (s - distances_[size_t(i)]) / seg : 0.0f;
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

Vec3 WaypointRoute::directionAt(float s) const {
    if (points_.size() < 2) return transform().forward();
    int i = segmentAt(s);
    return (point(i + 1) - point(i)).normalized();
}

float WaypointRoute::curvatureAt(float s) const {
    if (points_.size() < 3) return 0;
    s = wrapDistance(s);
    int i = segmentAt(s);
    float seg = distance(point(i), point(i + 1));
    float t = seg > 1e-6f ? std::clamp((s - distances_[size_t(i)]) / seg, 0.0f, 1.0f) : 0.0f;
    return curvature_[size_t(wrap(i))] * (1 - t) + curvature_[size_t(wrap(i + 1))] * t;
}

float WaypointRoute::curvatureAhead(float s) const {
    if (curvatureTable_.size() < 2) return 0;
    // Within two laps the wrap is one exact subtraction, as fmod gives it.
    s = s >= 0 && s < length_ ? s : s >= length_ && s < 2 * length_ ? s - length_ : wrapDistance(s);
    const float at = s / kCurvatureTableStep;
    // The cap keeps i + 1 inside the table when rounding carries s to the very end of the lap.
    const size_t i = std::min(static_cast<size_t>(at), curvatureTable_.size() - 2);
    const float t = std::clamp(at - static_cast<float>(i), 0.0f, 1.0f);
    return curvatureTable_[i] * (1 - t) + curvatureTable_[i + 1] * t;
}

void WaypointRoute::nearestOnSegment(int i, const Vec3& p, float& s, float& d2) const {
    // Expects i already within 0 to pointCount - 1; only the following point is wrapped here.
    const size_t at = size_t(i), next = at + 1 == points_.size() ? 0 : at + 1;
    const Vec3& a = points_[at];
    const Vec3 ab = points_[next] - a;
    const float len2 = ab.sqrLength();
    const float t = len2 > 1e-9f ? std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const Vec3 q = a + ab * t;
    d2 = (p - q).sqrLength();
    s = distances_[at] + t * segmentLengths_[at]; // the segment's length is the root of len2
}

float WaypointRoute::project(const Vec3& p, int& hint, int searchAhead) const {
    const int n = pointCount();
    if (n < 2) return 0;
    float bestS = 0, bestD = 1e30f;
    int best = hint;
    // Goes from one segment behind the hint to searchAhead past it. On a short loop some segments
    // come up twice, which changes nothing because only a strictly smaller distance replaces the
    // best.
    for (int k = -1, i = wrap(hint - 1); k <= searchAhead; ++k, i = i + 1 == n ? 0 : i + 1) {
        float s, d2;
        nearestOnSegment(i, p, s, d2);
        if (d2 < bestD) {
            bestD = d2;
            bestS = s;
            best = i;
        }
    }
    hint = best;
    // The end of the last segment projects to the full length, which wraps to 0.
    return wrapDistance(bestS);
}

float WaypointRoute::projectGlobal(const Vec3& p, int& segment) const {
    const int n = pointCount();
    if (n < 2) return 0;
    float bestS = 0, bestD = 1e30f;
    // Tests every segment, so the cost grows with the route, but no earlier hint is needed; the
    // segment found can serve as the hint for project.
    for (int i = 0; i < n; ++i) {
        float s, d2;
        nearestOnSegment(i, p, s, d2);
        if (d2 < bestD) {
            bestD = d2;
            bestS = s;
            segment = i;
        }
    }
    return wrapDistance(bestS);
}

namespace {
const ComponentRegistrar<WaypointRoute> reg("WaypointRoute", [](auto& t) {
    t.field("waypoints", &WaypointRoute::waypoints);
    t.property("length", [](WaypointRoute& r) { return r.length(); });
    t.property("pointCount", [](WaypointRoute& r) { return r.pointCount(); });
    t.method("rebuild", &WaypointRoute::rebuild);
});
} // namespace

} // namespace engine
