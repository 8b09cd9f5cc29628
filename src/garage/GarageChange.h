#pragma once
// A garage backdrop switch of its own (three backdrops and a reflection object), with the same choice
// saved under "Garage" as the shop's switch.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace garage {
// Shows backdrop `shown` (0..2) only, shows the reflection object with garages 2 and 3, and saves the
// choice as 1, 2 or 3.
void showBackdrop(const std::vector<engine::Ref<engine::GameObject>>& backdrops,
                  const engine::Ref<engine::GameObject>& reflection, int shown);
// Applies the saved choice; none saved leaves the scene's backdrops as they are.
void applySavedBackdrop(const std::vector<engine::Ref<engine::GameObject>>& backdrops,
                        const engine::Ref<engine::GameObject>& reflection);
} // namespace garage

class GarageChange : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> G;
    engine::Ref<engine::GameObject> Reflex2;

    void ChangeG1() { garage::showBackdrop(G, Reflex2, 0); }
    void ChangeG2() { garage::showBackdrop(G, Reflex2, 1); }
    void ChangeG3() { garage::showBackdrop(G, Reflex2, 2); }
    void start() override { garage::applySavedBackdrop(G, Reflex2); }
};
