#pragma once
// The component's enabled switch as a registered property, so that scene data, the runner and bound events
// reach it by name ("#Camera.enabled").
#include "platform/core/Register.h"

namespace engine {

template <class T> void describeEnabled(TypeBuilder<T>& t) {
    t.property(
        "enabled", [](T& c) { return c.enabled(); },
        [](T& c, const Value& v) {
            bool on = false;
            if (!FieldTraits<bool>::set(on, v)) return false;
            c.setEnabled(on);
            return true;
        });
}

} // namespace engine
