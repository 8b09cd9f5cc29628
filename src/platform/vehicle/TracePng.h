#pragma once
// A top-down picture of a run for people who would rather look than read: the ground, roads and walls,
// the waypoint routes, and the path of every car (each object with a VehicleController) in its own colour.
// The runner calls start() before the first frame, recordFrame() after every frame and write() at the end.
// Recording keeps one point per car every 0.1 s of game time, in storage reserved when the car is first
// seen (an hour's worth; older points are thinned out in place after that).
#include <string>

namespace engine::trace {

void start(const std::string& pngPath);
bool active();
void recordFrame();
// Draws and writes the picture; false (with a console message) when it cannot be written.
bool write();
// Drops what was recorded and stops recording.
void stop();

} // namespace engine::trace
