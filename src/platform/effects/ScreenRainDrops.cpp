/*
 * Registers the rain-drop component during static initialisation and ties its four settings to the
 * field names the registry uses.
 */
#include "platform/effects/ScreenRainDrops.h"

#include "platform/core/Register.h"

namespace engine {
namespace {
const ComponentRegistrar<ScreenRainDrops> reg("ScreenRainDrops", [](auto& t) {
    t.field("drops", &ScreenRainDrops::drops);
    t.field("speed", &ScreenRainDrops::speed);
    t.field("size", &ScreenRainDrops::size);
    t.field("opacity", &ScreenRainDrops::opacity);
});
} // namespace
} // namespace engine
