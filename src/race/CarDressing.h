#pragma once
// Dressing a car built from the garage's roster in a drive scene: the saved spoiler, rims and plate text.
// Shared by the race's AICarsSetting and the city's CityRunStarter.
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"

class CustomStore;

namespace dressing {

// A copy of `prefab` as a child of `parent`, at its origin and unturned; null (with the loader's console
// message) when the template cannot be built.
engine::GameObject* mount(const engine::PrefabAsset& prefab, engine::GameObject& parent);

// The spoiler saved for car `n`, mounted on the car's spoiler point; a stored index outside the catalogue
// takes its first entry.
void fitSpoiler(engine::GameObject& car, CustomStore* store, int n);

// Rim set `i` of the catalogue on the four wheels (0: the car's own wheels). `tyres` receives the wheel
// objects (root first, then "Chassis"), `fitted` holds the rims fitted before and receives the new ones.
// Returns the index actually fitted: one outside the catalogue leaves the stock wheels.
int fitRims(engine::GameObject& car, CustomStore* store, int i,
            std::vector<engine::Ref<engine::GameObject>>& tyres,
            std::vector<engine::Ref<engine::GameObject>>& fitted, const char* who);

// Both plates show the text saved for car `n`; plates under the root first, else under "Chassis".
void fitPlates(engine::GameObject& car, int n);

// The car's number from its descriptor, or `fallback`.
int carNumber(engine::GameObject& car, int fallback);

} // namespace dressing
