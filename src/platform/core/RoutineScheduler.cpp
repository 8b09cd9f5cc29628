/*
 * Runs coroutines by polling: each awaiter writes what it waits for into the coroutine's promise,
 * and resumeDue() tests that against Time. Routines that stop or finish are only marked dead;
 * reap() alone destroys their frames, so a routine can stop its own component while it is still
 * running.
 */
#include "platform/core/RoutineScheduler.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace engine {

void RoutineScheduler::start(Component& owner, Routine::Handle h) {
    routines_.push_back({h, &owner, Ref<Component>(&owner), false});
    // Kept as an index, since the routine may start others while it runs, and a growing vector
    // would invalidate a reference to the entry.
    size_t index = routines_.size() - 1;
    h.resume();
    if (h.done()) routines_[index].dead = true;
}

void RoutineScheduler::stop(Component& owner) {
    for (auto& r : routines_)
        if (r.owner == &owner) r.dead = true;
}

void RoutineScheduler::stopAllOf(GameObject& o) {
    for (auto& r : routines_)
        if (!r.dead && r.ownerRef && &r.owner->gameObject() == &o) r.dead = true;
}

namespace {
bool waitOver(const Routine::promise_type& p) {
    switch (p.wait) {
    case WaitKind::None:
        return true;
    case WaitKind::Scaled:
        return Time::time() >= p.until - 1e-9;
    case WaitKind::Unscaled:
        return Time::unscaledTime() >= p.until - 1e-9;
    case WaitKind::Frames:
        return Time::frameCount() >= p.frame;
    case WaitKind::Condition:
        return p.ready(p.readyArg);
    }
    return true;
}
} // namespace

void RoutineScheduler::resumeDue() {
    // Routines started by a resumed one wait for the next frame.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        if (routines_[i].dead) continue;
        if (!routines_[i].ownerRef) {
            routines_[i].dead = true;
            continue;
        }
        Routine::Handle h = routines_[i].handle;
        if (!waitOver(h.promise())) continue;
        // Reset before resuming, because the next co_await stores its wait during resume() and a
        // later reset would wipe it.
        h.promise().wait = WaitKind::None;
        h.resume();
        if (h.done()) routines_[i].dead = true;
    }
    reap();
}

void RoutineScheduler::reap() {
    size_t w = 0;
    for (size_t r = 0; r < routines_.size(); ++r) {
        if (routines_[r].dead) {
            routines_[r].handle.destroy();
            continue;
        }
        // Survivors slide down in order: A, dead B, C becomes A, C.
        routines_[w++] = routines_[r];
    }
    routines_.resize(w);
}

void RoutineScheduler::clear() {
    for (auto& r : routines_)
        r.dead = true;
    reap();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Scaled;
    h.promise().until = Time::time() + seconds;
}

void WaitRealtime::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Unscaled;
    h.promise().until = Time::unscaledTime() + seconds;
}

void WaitFrame::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Frames;
    // Set in frame 100, this gives 101, so another pass within frame 100 does not resume it.
    h.promise().frame = Time::frameCount() + 1;
}

} // namespace engine
