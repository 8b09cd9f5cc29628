#pragma once
// The timed routines of the world's components: each runs at once up to its first wait, is resumed when
// that wait is over (step 6 of GameLoop::frame), and ends with its component or when its object is
// deactivated.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class GameObject;

class RoutineScheduler {
  public:
    RoutineScheduler() { routines_.reserve(256); }
    void start(Component& owner, Routine::Handle handle);
    // The owner's routines end; they are freed at the next reap.
    void stop(Component& owner);
    void stopAllOf(GameObject& object);
    // Resumes every routine whose wait is over, in the order they were started, then reaps.
    void resumeDue();
    // Frees the routines that ended.
    void reap();
    // Ends and frees every routine.
    void clear();

  private:
    struct Entry {
        Routine::Handle handle;
        Component* owner;
        Ref<Component> ownerRef;
        bool dead = false;
    };
    std::vector<Entry> routines_;
};

} // namespace engine
