/*
 * Shows one of three garage backdrops at a time and remembers which. The change methods and start
 * share one path: a choice is shown and saved at once, and start shows the saved one again.
 */
#include "garage/GarageChange.h"

#include "platform/core/Register.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/PrefKeys.h"

using namespace engine;

namespace garage {

void showBackdrop(const std::vector<Ref<GameObject>>& backdrops, const Ref<GameObject>& reflection,
                  int shown) {
    for (size_t k = 0; k < 3 && k < backdrops.size(); ++k)
        if (backdrops[k]) backdrops[k]->setActive(static_cast<int>(k) == shown);
    if (reflection) reflection->setActive(shown != 0);
    // Saved one above the index, so backdrop 2 is stored as 3; applySavedBackdrop takes the one
    // off again and ignores numbers outside 1 to 3.
    PrefsStore::instance().setInt(progress::kGarage, shown + 1);
}

void applySavedBackdrop(const std::vector<Ref<GameObject>>& backdrops, const Ref<GameObject>& reflection) {
    int saved = PrefsStore::instance().getInt(progress::kGarage);
    if (saved >= 1 && saved <= 3) showBackdrop(backdrops, reflection, saved - 1);
}

} // namespace garage

namespace {
const ComponentRegistrar<GarageChange> reg("GarageChange", [](auto& t) {
    t.field("G", &GarageChange::G);
    t.field("Reflex2", &GarageChange::Reflex2);
    t.method("ChangeG1", &GarageChange::ChangeG1);
    t.method("ChangeG2", &GarageChange::ChangeG2);
    t.method("ChangeG3", &GarageChange::ChangeG3);
});
} // namespace
