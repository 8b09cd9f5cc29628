/*
 * Lists each light while it is enabled, for live() to hand out, and registers its fields so that
 * they can be reached by name.
 */
#include "platform/render/Light.h"

#include "platform/core/LiveList.h"
#include "platform/core/Register.h"
#include "platform/render/EnabledProperty.h"

namespace engine {

const std::vector<Light*>& Light::live() {
    return LiveList<Light>::items();
}
// Also covers a light destroyed while still listed, which would otherwise leave a dangling
// pointer.
Light::~Light() {
    LiveList<Light>::remove(this);
}
void Light::onEnable() {
    LiveList<Light>::add(this);
}
void Light::onDisable() {
    LiveList<Light>::remove(this);
}

namespace {
const ComponentRegistrar<Light> reg("Light", [](auto& t) {
    describeEnabled(t);
    t.field("type", &Light::type);
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("range", &Light::range);
    t.field("spotAngle", &Light::spotAngle);
    t.field("shadows", &Light::shadows);
});
} // namespace
} // namespace engine
