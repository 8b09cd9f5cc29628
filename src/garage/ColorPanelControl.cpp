/*
 * Shows one paint panel at a time by switching all four on each valid call.
 */
#include "garage/ColorPanelControl.h"

#include "platform/core/Register.h"

using namespace engine;

void ColorPanelControl::Activator(int i) {
    if (i < 1 || i > 4) return;
    const Ref<GameObject>* panels[4] = {&P1, &P2, &P3, &P4};
    // With i = 3 only k = 2 matches, so P3 opens and the others close; an unset panel is skipped.
    for (int k = 0; k < 4; ++k)
        if (*panels[k]) (*panels[k])->setActive(k + 1 == i);
}

namespace {
const ComponentRegistrar<ColorPanelControl> reg("ColorPanelControl", [](auto& t) {
    t.field("P1", &ColorPanelControl::P1);
    t.field("P2", &ColorPanelControl::P2);
    t.field("P3", &ColorPanelControl::P3);
    t.field("P4", &ColorPanelControl::P4);
    t.method("Activator", &ColorPanelControl::Activator);
});
} // namespace
