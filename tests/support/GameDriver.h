#pragma once
// Driving the booted game from code, as a player and the clock would: frames, waiting for a condition, a tap
// on a button. For tests and benchmarks that play the real scenes.
#include "platform/app/GameLoop.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"

namespace testsupport {

constexpr double kFrameDt = 1.0 / 60.0;

inline void frames(int n, double dt = kFrameDt) {
    for (int i = 0; i < n; ++i)
        engine::GameLoop::frame(dt);
}

// Frames until `done()` holds, at most `limit`; whether it held.
template <class F> bool framesUntil(F done, int limit, double dt = kFrameDt) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        engine::GameLoop::frame(dt);
    }
    return done();
}

// Presses the button on the object at `path`; false when there is none or it ignores the press.
inline bool click(const char* path) {
    engine::GameObject* o = engine::World::instance().findPath(path);
    engine::Button* b = o ? o->getComponent<engine::Button>() : nullptr;
    return b && b->click();
}

} // namespace testsupport
