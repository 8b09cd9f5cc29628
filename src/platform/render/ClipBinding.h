#pragma once
// A clip bound to the objects it moves under one animated root: resolves track paths and component fields
// and the targets of its events once, then poses them and fires the events without allocating.
#include <memory>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

class AnimationClip;
struct AnimTrack;
class GameObject;
class Component;
struct FieldInfo;
struct MethodInfo;

class ClipBinding {
  public:
    // Resolves every track against `root`; a track whose object or component is missing is skipped (said
    // once).
    void bind(std::shared_ptr<AnimationClip> clip, GameObject& root);
    const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
    // The clip time for `stateTime` seconds of play: wrapped for a looping clip, held at the end otherwise.
    float clipTime(float stateTime) const;
    // Poses every bound track at clip time `t`.
    void apply(float t) const;
    // Fires the events passed while play went from `t0` to `t1` seconds (state time, not wrapped): those with
    // t0 < time <= t1, and those at t0 itself when `fromStart`. A looping clip fires each pass.
    void fireEvents(float t0, float t1, bool fromStart) const;

  private:
    struct Bound {
        const AnimTrack* track = nullptr;
        Ref<GameObject> object;
        Ref<Component> component;
        const FieldInfo* field = nullptr;
    };
    struct BoundEvent {
        Ref<Component> component;
        const MethodInfo* method = nullptr;
    };
    void fireRange(float from, float to, bool inclusive) const;

    std::shared_ptr<AnimationClip> clip_;
    Ref<GameObject> root_;
    std::vector<Bound> bound_;
    std::vector<BoundEvent> events_; // parallel to the clip's events
};

} // namespace engine
