/*
 * Turns a JSON clip description into tracks and events, and computes a track's value at a given
 * time. The registrar at the end supplies the loader for the "anim" kind, and find() asks the
 * asset database for that kind, so a lookup by name can lead to parse(). Parsing stops at the
 * first error with a message tied to the offending place in the JSON, and leaves keys and events
 * in time order. sample() depends on that order, because it finds its keys by binary search.
 */
#include "platform/render/AnimationClip.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/AssetFile.h"

namespace engine {

// Writes three floats for position, rotation and scale and one for the other targets, so out needs
// room for that many; without keys it is left untouched. Before the first key and after the last,
// the nearest key's value holds.
void AnimTrack::sample(float time, float* out) const {
    if (keys.empty()) return;
    const int n =
        target == AnimTarget::Position || target == AnimTarget::Rotation || target == AnimTarget::Scale ? 3
                                                                                                        : 1;
    // First key later than `time`.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimKey& k) { return t < k.time; });
    if (it == keys.begin()) {
        std::copy(it->value, it->value + n, out);
        return;
    }
    // The last key at or before time. Of keys with equal times the later one in the list wins,
    // which gives a jump: with two keys at 1 holding 0 and 5, time 1 yields 5.
    const AnimKey& a = *(it - 1);
    if (it == keys.end() || stepped()) {
        std::copy(a.value, a.value + n, out);
        return;
    }
    const AnimKey& b = *it;
    float span = b.time - a.time;
    // With value 0 at time 0 and 10 at time 2, time 0.5 gives f = 0.25 and the value 2.5. Rotation
    // is blended per component in the same way, so 350 to 10 passes through 180.
    float f = span > 0 ? (time - a.time) / span : 1.0f;
    for (int i = 0; i < n; ++i)
        out[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
}

std::shared_ptr<AnimationClip> AnimationClip::find(const std::string& name) {
    std::string error;
    // The cast gives null both for a failed load and for an asset that is not a clip; either is
    // reported once per name and the caller gets null.
    auto c = std::dynamic_pointer_cast<AnimationClip>(AssetDatabase::instance().load("anim", name, error));
    if (!c)
        Log::warnOnce("anim:" + name,
                      "Animation clip not found: " + name + (error.empty() ? "" : " (" + error + ")"));
    return c;
}

namespace {
bool targetFrom(const std::string& p, AnimTrack& t) {
    if (p == "position")
        t.target = AnimTarget::Position;
    else if (p == "rotation")
        t.target = AnimTarget::Rotation;
    else if (p == "scale")
        t.target = AnimTarget::Scale;
    else if (p == "active")
        t.target = AnimTarget::Active;
    else {
        // Splits at the first dot: "Light.intensity" becomes component Light and field intensity,
        // while a field called enabled gets its own target. A name without a dot, or with nothing
        // before or after it, is refused.
        size_t dot = p.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == p.size()) return false;
        t.component = p.substr(0, dot);
        t.field = p.substr(dot + 1);
        t.target = t.field == "enabled" ? AnimTarget::Enabled : AnimTarget::Field;
    }
    return true;
}

// Lets a key's value be written as true or false, stored as 1 or 0; key times go through
// jsonNumber directly.
bool keyNumber(const Json& j, float& out) {
    if (j.is_boolean())
        out = j.get<bool>() ? 1.0f : 0.0f;
    else
        return jsonNumber(j, out);
    return true;
}
} // namespace

// { "length": 2, "loop": false,
//   "tracks": [ { "path": "Lamp", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 2, 0]] },
//               { "property": "active", "keys": [[0, true], [1.5, false]] },
//               { "property": "Camera.enabled", "keys": [[6.7, false]] },
//               { "path": "Sun", "property": "Light.intensity", "keys": [[0, 1], [2, 0.5]] } ],
//   "events": [ { "time": 1, "path": "", "call": "StartGame.Go", "argument": "x" } ] }
bool AnimationClip::parse(const JsonDoc& doc, AnimationClip& out, std::string& error) {
    // out is filled as parsing goes, so after a false return it can hold part of a clip and must
    // be thrown away, as the loader below does.
    const Json& j = doc.root;
    float lastTime = 0;
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) {
            error = assetError(doc, "/loop", "\"loop\" is true or false");
            return false;
        }
        out.loop = j["loop"].get<bool>();
    }
    if (j.contains("tracks")) {
        const Json& tracks = j["tracks"];
        if (!tracks.is_array()) {
            error = assetError(doc, "/tracks", "\"tracks\" is a list");
            return false;
        }
        for (size_t i = 0; i < tracks.size(); ++i) {
            std::string ptr = "/tracks/" + std::to_string(i);
            const Json& tj = tracks[i];
            AnimTrack t;
            if (!tj.is_object() || !tj.contains("property") || !tj["property"].is_string() ||
                !targetFrom(tj["property"].get<std::string>(), t)) {
                error = assetError(doc, ptr,
                                   "a track has a \"property\": position, rotation, scale, active, "
                                   "Type.enabled or Type.field");
                return false;
            }
            if (tj.contains("path")) {
                if (!tj["path"].is_string()) {
                    error = assetError(doc, ptr + "/path", "\"path\" is a child path such as \"Panel/Lamp\"");
                    return false;
                }
                t.path = tj["path"].get<std::string>();
            }
            const size_t n = t.target == AnimTarget::Position || t.target == AnimTarget::Rotation ||
                                     t.target == AnimTarget::Scale
                                 ? 3
                                 : 1;
            if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty()) {
                error = assetError(doc, ptr, "a track has a list of \"keys\"");
                return false;
            }
            const Json& keys = tj["keys"];
            for (size_t k = 0; k < keys.size(); ++k) {
                std::string kp = ptr + "/keys/" + std::to_string(k);
                const Json& kj = keys[k];
                AnimKey key;
                // The size is tested before any element is read: a position key needs four
                // entries, time first, and an active key two. The loop ends at the first value
                // that can't be read.
                bool ok = kj.is_array() && kj.size() == n + 1 && jsonNumber(kj[0], key.time);
                for (size_t c = 0; ok && c < n; ++c)
                    ok = keyNumber(kj[c + 1], key.value[c]);
                if (!ok) {
                    error = assetError(doc, kp,
                                       "a key is [time, " + std::string(n == 3 ? "x, y, z" : "value") + "]");
                    return false;
                }
                // Equal times are allowed and make a jump; going back is refused because sample()
                // searches a sorted list.
                if (key.time < 0 || (!t.keys.empty() && key.time < t.keys.back().time)) {
                    error = assetError(doc, kp + "/0", "key times start at 0 or later and never go back");
                    return false;
                }
                lastTime = std::max(lastTime, key.time);
                t.keys.push_back(key);
            }
            out.tracks.push_back(std::move(t));
        }
    }
    if (j.contains("events")) {
        const Json& events = j["events"];
        if (!events.is_array()) {
            error = assetError(doc, "/events", "\"events\" is a list");
            return false;
        }
        for (size_t i = 0; i < events.size(); ++i) {
            std::string ptr = "/events/" + std::to_string(i);
            const Json& ej = events[i];
            AnimEvent e;
            if (!ej.is_object() || !ej.contains("time") || !jsonNumber(ej["time"], e.time) || e.time < 0) {
                error = assetError(doc, ptr, "an event has a \"time\" of 0 or more seconds");
                return false;
            }
            // A missing or non-string call becomes the empty string, which the dot check then
            // refuses with the same message as a malformed one.
            std::string call =
                ej.contains("call") && ej["call"].is_string() ? ej["call"].get<std::string>() : "";
            size_t dot = call.find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == call.size()) {
                error = assetError(doc, ptr, "an event has a \"call\" of the form \"Type.Method\"");
                return false;
            }
            e.component = call.substr(0, dot);
            e.method = call.substr(dot + 1);
            if (ej.contains("path")) {
                if (!ej["path"].is_string()) {
                    error = assetError(doc, ptr + "/path", "\"path\" is a child path");
                    return false;
                }
                e.path = ej["path"].get<std::string>();
            }
            if (ej.contains("argument")) {
                // Numbers and booleans are kept as their JSON text, so 5 becomes "5" and true
                // becomes "true".
                const Json& a = ej["argument"];
                if (a.is_string())
                    e.argument = a.get<std::string>();
                else if (a.is_number() || a.is_boolean())
                    e.argument = a.dump();
                else {
                    error = assetError(doc, ptr + "/argument",
                                       "an event argument is a string, number or true/false");
                    return false;
                }
                // Tells an empty string argument from no argument at all.
                e.hasArgument = true;
            }
            lastTime = std::max(lastTime, e.time);
            out.events.push_back(std::move(e));
        }
        // The file may list events in any order; those with equal times keep their file order.
        std::stable_sort(out.events.begin(), out.events.end(),
                         [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    }
    // The default length is the latest key or event time: keys up to 1.5 and an event at 2 give 2,
    // and a clip with neither gets 0. A "length" in the file replaces it and may be shorter.
    out.length = lastTime;
    if (j.contains("length")) {
        if (!jsonNumber(j["length"], out.length) || out.length < 0) {
            error = assetError(doc, "/length", "\"length\" is the clip's length in seconds");
            return false;
        }
    }
    return true;
}

namespace {
const AssetKindRegistrar clips("anim",
                               [](const std::string& name, std::string& error) -> std::shared_ptr<Asset> {
                                   JsonDoc doc;
                                   if (!loadAssetJson("anims", name, doc, error)) return nullptr;
                                   auto c = std::make_shared<AnimationClip>();
                                   if (!AnimationClip::parse(doc, *c, error)) return nullptr;
                                   return c;
                               });
} // namespace

} // namespace engine
