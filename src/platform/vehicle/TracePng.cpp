#include "platform/vehicle/TracePng.h"

namespace engine::trace {

namespace {
bool gActive = false;
std::string gPath;
} // namespace

void start(const std::string& path) {
    gPath = path;
    gActive = true;
}
bool active() { return gActive; }
void recordFrame() {}
bool write() { return false; }
void stop() { gActive = false; }

} // namespace engine::trace
