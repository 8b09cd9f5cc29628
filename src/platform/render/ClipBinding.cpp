/*
 * Looks up what a clip moves and calls once, in bind, so that each frame only samples tracks and
 * walks events. The caller turns state time into clip time with clipTime before apply, but gives
 * fireEvents the unwrapped times, since it needs to see how many passes went by. Objects and
 * components are held through refs that are tested at each use, so a target that has gone is
 * passed over.
 */
#include "platform/render/ClipBinding.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/render/AnimationClip.h"

namespace engine {
namespace {
GameObject* resolve(GameObject& root, const std::string& path) {
    if (path.empty()) return &root;
    Transform* t = root.transform().find(path);
    return t ? &t->gameObject() : nullptr;
}
} // namespace

// Old bindings are cleared before the null test, so binding a null clip leaves nothing to pose or
// fire.
void ClipBinding::bind(std::shared_ptr<AnimationClip> clip, GameObject& root) {
    clip_ = std::move(clip);
    root_.reset(&root);
    bound_.clear();
    events_.clear();
    if (!clip_) return;
    bound_.reserve(clip_->tracks.size());
    for (const auto& track : clip_->tracks) {
        GameObject* o = resolve(root, track.path);
        if (!o) {
            Log::warnOnce("anim-path:" + clip_->name + ":" + root.name() + ":" + track.path,
                          "Animation " + clip_->name + " on " + root.name() + ": no child '" + track.path +
                              "'");
            continue;
        }
        Bound b;
        // Points into the clip's own track list, which clip_ keeps alive; adding or removing
        // tracks while bound would leave this pointer stale.
        b.track = &track;
        b.object.reset(o);
        if (track.target == AnimTarget::Enabled || track.target == AnimTarget::Field) {
            Component* c = o->getComponent(track.component);
            if (c && track.target == AnimTarget::Field) {
                b.field = c->typeInfo() ? c->typeInfo()->field(track.field) : nullptr;
                // A track yields plain numbers, so just the number and bool kinds and properties
                // are accepted, and only with a setter. apply relies on this and uses the field
                // without a null test.
                if (b.field &&
                    (b.field->kind == FieldKind::Bool || b.field->kind == FieldKind::Int ||
                     b.field->kind == FieldKind::Float || b.field->kind == FieldKind::Double ||
                     b.field->kind == FieldKind::Property) &&
                    b.field->set) {
                } else {
                    b.field = nullptr;
                }
            }
            if (!c || (track.target == AnimTarget::Field && !b.field)) {
                Log::warnOnce("anim-field:" + clip_->name + ":" + o->name() + ":" + track.component + "." +
                                  track.field,
                              "Animation " + clip_->name + " on " + o->name() + ": no number field " +
                                  track.component + "." + track.field);
                continue;
            }
            b.component.reset(c);
        }
        bound_.push_back(std::move(b));
    }
    // One slot per event, even for those not resolved, because fireRange uses the same index for
    // the clip's events and for this list.
    events_.assign(clip_->events.size(), BoundEvent{});
    for (size_t i = 0; i < clip_->events.size(); ++i) {
        const AnimEvent& e = clip_->events[i];
        GameObject* o = resolve(root, e.path);
        Component* c = o ? o->getComponent(e.component) : nullptr;
        const MethodInfo* m = c && c->typeInfo() ? c->typeInfo()->method(e.method) : nullptr;
        if (!m) {
            Log::warnOnce(
                "anim-event:" + clip_->name + ":" + root.name() + ":" + e.component + "." + e.method,
                "Animation " + clip_->name + " on " + root.name() + ": no operation " + e.component + "." +
                    e.method + " on '" + (o ? o->name() : e.path) + "'; the event is skipped");
            continue;
        }
        events_[i].component.reset(c);
        events_[i].method = m;
    }
}

// With length 2, time 5 gives 1 in a looping clip and 2 in one that holds. Exactly 2 wraps to 0
// when looping. Negative time counts as 0, and a clip without length stays at 0.
float ClipBinding::clipTime(float stateTime) const {
    float len = clip_ ? clip_->length : 0;
    if (len <= 0) return 0;
    if (clip_->loop) return std::fmod(stateTime < 0 ? 0 : stateTime, len);
    return stateTime < len ? (stateTime < 0 ? 0 : stateTime) : len;
}

void ClipBinding::apply(float t) const {
    for (const Bound& b : bound_) {
        GameObject* o = b.object.get();
        if (!o) continue;
        float v[3] = {0, 0, 0};
        b.track->sample(t, v);
        Transform& tr = o->transform();
        switch (b.track->target) {
        case AnimTarget::Position:
            tr.setLocalPosition({v[0], v[1], v[2]});
            break;
        case AnimTarget::Rotation:
            tr.setLocalRotation(Quat::euler(v[0], v[1], v[2]));
            break;
        case AnimTarget::Scale:
            tr.setLocalScale({v[0], v[1], v[2]});
            break;
        case AnimTarget::Active:
            // setActive is called only on a change, not on every frame the track is applied.
            if (o->activeSelf() != (v[0] != 0)) o->setActive(v[0] != 0);
            break;
        case AnimTarget::Enabled:
            if (Component* c = b.component.get()) c->setEnabled(v[0] != 0);
            break;
        case AnimTarget::Field:
            if (Component* c = b.component.get()) {
                void* self = c->typeInfo()->fromComponent(c);
                if (b.field->kind == FieldKind::Bool)
                    b.field->set(self, Value::ofBool(v[0] != 0));
                else if (b.field->kind == FieldKind::Int)
                    b.field->set(self, Value::ofInt(std::lround(v[0])));
                else
                    b.field->set(self, Value::ofFloat(v[0]));
            }
            break;
        }
    }
}

void ClipBinding::fireRange(float from, float to, bool inclusive) const {
    const auto& events = clip_->events;
    for (size_t i = 0; i < events.size(); ++i) {
        const AnimEvent& e = events[i];
        // Stops at the first later event, so the clip's events must be in increasing order of
        // time.
        if (e.time > to) break;
        if (e.time < from || (e.time == from && !inclusive)) continue;
        Component* c = events_[i].component.get();
        if (!c || !events_[i].method) continue;
        Value arg = e.hasArgument ? Value::ofString(e.argument) : Value();
        events_[i].method->invoke(c->typeInfo()->fromComponent(c),
                                  std::span<const Value>(&arg, e.hasArgument ? 1 : 0));
    }
}

// Each call starts just after where the last one ended, so an event on the border fires once;
// fromStart lets in those at the very first moment.
void ClipBinding::fireEvents(float t0, float t1, bool fromStart) const {
    if (!clip_ || clip_->events.empty() || t1 < t0) return;
    float len = clip_->length;
    if (!clip_->loop || len <= 0) {
        // A clip that does not loop fires nothing past its end.
        float hi = len > 0 ? std::fmin(t1, len) : 0;
        float lo = len > 0 ? std::fmin(t0, len) : 0;
        // With length 2, going from 1.9 to 2.3 fires what lies in (1.9, 2]. The next frame has
        // both ends clamped to 2 and fires nothing, so the last event does not repeat.
        if (hi > lo || (fromStart && hi >= lo)) fireRange(lo, hi, fromStart);
        return;
    }
    double pass0 = std::floor(t0 / len), pass1 = std::floor(t1 / len);
    // A frame longer than a thousand passes of a short clip fires only the last thousand.
    if (pass1 - pass0 > 1000) {
        pass0 = pass1 - 1000;
        t0 = static_cast<float>(pass0 * len);
    }
    // With length 2, going from 1.5 to 4.5 covers passes 0 to 2: (1.5, 2], then 0 and (0, 2], then
    // 0 and (0, 0.5].
    float a = static_cast<float>(t0 - pass0 * len);
    bool inclusive = fromStart;
    for (double pass = pass0; pass <= pass1; ++pass) {
        float b = pass < pass1 ? len : static_cast<float>(t1 - pass1 * len);
        fireRange(a, b, inclusive);
        // The next pass starts at 0; an event at 0 belongs to it (and an event at the end to this one).
        a = 0;
        inclusive = false;
        if (pass < pass1) {
            // Events exactly at 0 of the next pass.
            fireRange(0, 0, true);
        }
    }
}

} // namespace engine
