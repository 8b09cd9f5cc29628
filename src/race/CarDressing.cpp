/*
 * Fits saved parts onto a finished car by looking up its child objects by path and its descriptor,
 * then hanging catalogue prefabs on them through mount. The saved spoiler and plate text are read
 * under the car's number, while the rim index comes from the caller. A part whose anchor is
 * missing is skipped, so a car with an incomplete hierarchy still gets the rest. The caller keeps
 * the rim vectors between calls, which lets a new rim set replace the previous one.
 */
#include "race/CarDressing.h"

#include <string>

#include "garage/CustomStore.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "progress/PrefKeys.h"
#include "race/WheelColliderSelector.h"

using namespace engine;

namespace dressing {
namespace {
// The order matters: fitRims turns the rims at positions 2 and 3, so the right-hand wheels must
// stay last.
constexpr const char* kTyreNames[4] = {"tire_fl11", "tire_rl11", "tire_fr11", "tire_rr11"};

// The text sits on the plate's first child, not on the plate itself; null if any link of that
// chain is missing.
Text* plateLabel(GameObject& car, std::string_view path) {
    Transform* plate = car.transform().find(path);
    Transform* first = plate ? plate->child(0) : nullptr;
    return first ? first->gameObject().getComponent<Text>() : nullptr;
}
} // namespace

GameObject* mount(const PrefabAsset& prefab, GameObject& parent) {
    GameObject* o = World::instance().instantiate(prefab, &parent.transform());
    if (!o) return nullptr;
    // Clears whatever offset and turn the copy has under its parent; its scale is left as it is.
    o->transform().setLocalPosition(Vec3::zero());
    o->transform().setLocalRotation(Quat{});
    return o;
}

int carNumber(GameObject& car, int fallback) {
    auto* d = car.getComponent<WheelColliderSelector>();
    return d ? d->CarNumber : fallback;
}

void fitSpoiler(GameObject& car, CustomStore* store, int n) {
    auto* descriptor = car.getComponent<WheelColliderSelector>();
    if (!store || !descriptor || !descriptor->SpoilerPoint || store->Spoiler.empty()) return;
    int index = PrefsStore::instance().getInt(progress::Key::car(n, progress::kLastSpoiler));
    if (index < 0 || index >= static_cast<int>(store->Spoiler.size())) {
        Log::warning("spoiler " + std::to_string(index) + " is not in the catalogue; the first one is used");
        // Entry 0 exists here, because an empty catalogue has already returned above.
        index = 0;
    }
    if (store->Spoiler[index]) mount(*store->Spoiler[index], *descriptor->SpoilerPoint);
}

// May be called repeatedly with the same vectors: each call removes the rims of the last one
// before it shows the stock wheels or mounts new rims.
int fitRims(GameObject& car, CustomStore* store, int i, std::vector<Ref<GameObject>>& tyres,
            std::vector<Ref<GameObject>>& fitted, const char* who) {
    tyres.resize(4);
    fitted.resize(4);
    const int n = carNumber(car, 0);
    bool all = true;
    for (int j = 0; j < 4; ++j) {
        Transform* t = car.transform().find(kTyreNames[j]);
        tyres[j] = t ? &t->gameObject() : nullptr;
        all = all && t;
    }
    // One wheel missing under the root sends all four lookups to "Chassis/", overwriting those
    // already found, so the two layouts are never mixed.
    if (!all)
        for (int j = 0; j < 4; ++j) {
            Transform* t = car.transform().find(std::string("Chassis/") + kTyreNames[j]);
            tyres[j] = t ? &t->gameObject() : nullptr;
        }
    // A stored index may point past the catalogue: the stock wheels stay.
    if (i != 0 && (!store || i < 0 || i >= static_cast<int>(store->Rims.size()) || !store->Rims[i])) {
        Log::warning(std::string(who) + ": rims " + std::to_string(i) +
                     " are not in the catalogue; the stock wheels stay");
        // From here on, i is either 0 or the index of an existing rim prefab in a non-null store,
        // which is why the loop below uses the store without testing it.
        i = 0;
    }
    for (int j = 0; j < 4; ++j) {
        GameObject* wheel = tyres[j].get();
        if (!wheel) continue;
        Transform& wt = wheel->transform();
        if (GameObject* old = fitted[j].get()) World::instance().destroy(old);
        fitted[j].reset();
        bool stock = i == 0;
        // Only the wheel's own mesh and its children are switched. The wheel object stays active
        // because the new rim hangs from it, and the rim is mounted after the children are hidden
        // so that it isn't hidden with them.
        if (auto* own = wheel->getComponent<MeshRenderer>()) own->setEnabled(stock);
        for (Transform* c : wt.children())
            c->gameObject().setActive(stock);
        if (stock) continue;
        // A car number without a size entry keeps the wheel's scale.
        if (n >= 0 && n < static_cast<int>(store->RimsSize.size())) {
            // The size is set on the wheel, and the rim mounted below inherits it.
            const float s = store->RimsSize[n];
            wt.setLocalScale({s, s, s});
        }
        GameObject* rim = mount(*store->Rims[i], *wheel);
        if (rim && j >= 2) rim->transform().rotate({0, 180, 0}); // the right-hand wheels face outwards
        fitted[j] = rim;
    }
    return i;
}

void fitPlates(GameObject& car, int n) {
    const std::string plate = PrefsStore::instance().getString(progress::Key::car(n, progress::kPelak));
    Text* front = plateLabel(car, "PelakIrani");
    Text* back = plateLabel(car, "PelakIrani2");
    // If either plate is missing under the root, both are looked up again under "Chassis"; a
    // single label found there still gets its text.
    if (!front || !back) {
        front = plateLabel(car, "Chassis/PelakIrani");
        back = plateLabel(car, "Chassis/PelakIrani2");
    }
    if (front) front->text = plate;
    if (back) back->text = plate;
}

} // namespace dressing
