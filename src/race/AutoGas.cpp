#include "race/AutoGas.h"

#include "platform/app/Application.h"
#include "platform/core/Register.h"

using namespace engine;

void AutoGas::start() {
    // On the desktop the player works the accelerator (up, W, the pad's right trigger).
    if (!Application::isMobile()) return;
    // A fresh pointer event of the current input system: the press carries no position of its own.
    onClick.invoke();
}

namespace {
const ComponentRegistrar<AutoGas> reg("AutoGas", [](auto& t) { t.field("onClick", &AutoGas::onClick); });
} // namespace
