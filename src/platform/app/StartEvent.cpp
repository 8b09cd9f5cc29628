/*
 * Registers the component and its event field during static initialisation.
 */
#include "platform/app/StartEvent.h"

#include "platform/core/Register.h"

namespace {
const engine::ComponentRegistrar<engine::StartEvent> reg("StartEvent", [](auto& t) {
    t.field("onStart", &engine::StartEvent::onStart);
});
} // namespace
