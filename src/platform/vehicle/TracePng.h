#pragma once
// A top-down picture of a run for people who would rather look than read: the ground, roads and walls,
// the waypoint routes, and the path of every car (each object with a VehicleController) in its own colour.
// The runner calls start() before the first frame, recordFrame() after every frame and write() at the end.
// Recording keeps one point per car every 0.1 s of game time, in storage reserved when the car is first
// seen (an hour's worth; older points are thinned out in place after that).
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace engine::trace {

// Bodies traced besides the cars with a VehicleController: any whose object carries a component of this
// registered type (a subsystem's own cars, a helicopter). Call from a static initialiser.
void trackType(std::string typeName);
// Routes drawn besides the WaypointRoutes: each source adds polylines when the picture is drawn.
using RouteSource = std::function<void(std::vector<std::vector<Vec3>>& polylines)>;
void addRouteSource(RouteSource source);

void start(const std::string& pngPath);
bool active();
void recordFrame();
// Draws and writes the picture; false (with a console message) when it cannot be written.
bool write();
// Drops what was recorded and stops recording.
void stop();

} // namespace engine::trace
