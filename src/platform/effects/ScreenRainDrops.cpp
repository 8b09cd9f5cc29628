/*
 * Keeps the list of enabled effects current and registers the settings under their field names.
 * Enabling adds an instance, disabling removes it, and live() hands out the list itself.
 */
#include "platform/effects/ScreenRainDrops.h"

#include "platform/core/LiveList.h"
#include "platform/core/Register.h"

namespace engine {

const std::vector<ScreenRainDrops*>& ScreenRainDrops::live() {
    return LiveList<ScreenRainDrops>::items();
}
// The list holds raw pointers, so an entry left behind here would dangle.
ScreenRainDrops::~ScreenRainDrops() {
    LiveList<ScreenRainDrops>::remove(this);
}
void ScreenRainDrops::onEnable() {
    LiveList<ScreenRainDrops>::add(this);
}
void ScreenRainDrops::onDisable() {
    LiveList<ScreenRainDrops>::remove(this);
}

namespace {
const ComponentRegistrar<ScreenRainDrops> reg("ScreenRainDrops", [](auto& t) {
    t.field("drops", &ScreenRainDrops::drops);
    t.field("speed", &ScreenRainDrops::speed);
    t.field("size", &ScreenRainDrops::size);
    t.field("opacity", &ScreenRainDrops::opacity);
});
} // namespace
} // namespace engine
