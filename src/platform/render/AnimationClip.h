#pragma once
// Keyframed motion of an object and its children over time ("anim:name"): tracks of local position,
// rotation (Euler degrees) and scale, active and enabled switches, number fields of components, and events
// that call a component operation at a moment of the clip.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"

namespace engine {

enum class AnimTarget { Position, Rotation, Scale, Active, Enabled, Field };

struct AnimKey {
    float time = 0;
    float value[3] = {0, 0, 0}; // one value for switches and fields
};

struct AnimTrack {
    std::string path; // child path from the animated object ("Panel/Lamp"); empty for the object itself
    AnimTarget target = AnimTarget::Position;
    std::string component;     // type name for Enabled and Field
    std::string field;         // field name for Field
    std::vector<AnimKey> keys; // by increasing time
    // Switches hold the value of the last key at or before the time; everything else is interpolated
    // linearly.
    bool stepped() const { return target == AnimTarget::Active || target == AnimTarget::Enabled; }
    // Value at `time` (clip seconds) into out[0..2].
    void sample(float time, float* out) const;
};

struct AnimEvent {
    float time = 0;
    std::string path;      // object the call goes to, as for tracks
    std::string component; // registered type name
    std::string method;
    std::string argument; // passed when hasArgument
    bool hasArgument = false;
};

class AnimationClip : public Asset {
  public:
    AnimationClip() { kind = "anim"; }
    float length = 0; // seconds
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events; // by increasing time

    static std::shared_ptr<AnimationClip> find(const std::string& name);
    // Reads the clip format from a parsed document; false with "file:line:column: message".
    static bool parse(const JsonDoc& doc, AnimationClip& out, std::string& error);
};

} // namespace engine
