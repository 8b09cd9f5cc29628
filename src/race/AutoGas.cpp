#include "race/AutoGas.h"

#include "platform/core/Register.h"

using namespace engine;

void AutoGas::start() {
    // A fresh pointer event of the current input system: the press carries no position of its own.
    onClick.invoke();
}

namespace {
const ComponentRegistrar<AutoGas> reg("AutoGas", [](auto& t) { t.field("onClick", &AutoGas::onClick); });
} // namespace
