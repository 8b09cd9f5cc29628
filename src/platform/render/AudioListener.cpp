/*
 * Registers the listener component and exposes its volume and pause as properties. Both are
 * static, so setting them through one listener changes them for all.
 */
#include "platform/render/AudioListener.h"

#include "platform/core/Register.h"
#include "platform/render/EnabledProperty.h"

namespace engine {
namespace {
const ComponentRegistrar<AudioListener> reg("AudioListener", [](auto& t) {
    describeEnabled(t);
    t.property(
        "volume", [](AudioListener&) { return AudioListener::volume(); },
        [](AudioListener&, const Value& v) {
            // Returning false refuses a value that is not a number. Numbers out of range are
            // accepted and clamped by setVolume(), so 1.5 stores 1.
            if (!v.isNumber()) return false;
            AudioListener::setVolume(static_cast<float>(v.asNumber()));
            return true;
        });
    t.property(
        "pause", [](AudioListener&) { return AudioListener::pause(); },
        [](AudioListener&, const Value& v) {
            bool p = false;
            if (!FieldTraits<bool>::set(p, v)) return false;
            AudioListener::setPause(p);
            return true;
        });
});
} // namespace
} // namespace engine
