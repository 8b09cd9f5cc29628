/*
 * On a platform that is not mobile, awake deactivates the whole game object, not just this
 * component.
 */
#include "platform/ui/MobileOnly.h"

#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Register.h"

namespace engine {

void MobileOnly::awake() {
    if (!Application::isMobile()) gameObject().setActive(false);
}

namespace {
const ComponentRegistrar<MobileOnly> reg("MobileOnly", [](auto&) {});
} // namespace

} // namespace engine
