/*
 * Sets up a race scene in one pass from start and then only refreshes the speed label. start
 * gathers the kept objects in D, finds the CustomStore among them and saves two grid slots;
 * PlayerSpawn then walks D, builds or adopts the player's car as CurCar and hands over to
 * placeForMode, which arranges or clears the grid. CurCar and GameCarsType are the shared state:
 * the dressing steps read the first and the class filter the second, so both have to be set before
 * those steps run.
 */
#include "race/AICarsSetting.h"

#include "frontend/DontdestroyOnLoadAccessor.h"
#include "garage/CarSelect.h"
#include "garage/CustomStore.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "progress/NumberText.h"
#include "progress/PrefKeys.h"
#include "race/CarDressing.h"
#include "race/RaceRules.h"
#include "race/WheelColliderSelector.h"

using namespace engine;
using progress::Key;

namespace {
// With fewer entries start only logs a warning, and AICarsShake6 leaves the grid untouched.
constexpr int kGridEntries = 19;

PrefsStore& prefs() {
    return PrefsStore::instance();
}

// Takes the roots from the accessor when there is one, otherwise straight from the persistent
// scene, so the rest of the class need not care which source was used.
std::vector<Ref<GameObject>> keptRoots() {
    if (DontdestroyOnLoadAccessor* accessor = DontdestroyOnLoadAccessor::Instance())
        return accessor->GetAllRootsOfDontDestroyOnLoad();
    std::vector<Ref<GameObject>> roots;
    for (GameObject* o : World::instance().persistentScene().roots())
        roots.emplace_back(o);
    return roots;
}

} // namespace

// Gives null for an index outside the grid as well as for a destroyed car, so callers can pass an
// unchecked index and test only the result.
GameObject* AICarsSetting::entry(int i) const {
    return i >= 0 && i < static_cast<int>(AICars.size()) ? AICars[i].get() : nullptr;
}

// A missing entry yields the zero vector, which callers cannot tell from a real slot: without
// entry 8 the player would be placed at the world origin.
Vec3 AICarsSetting::entryPosition(int i) const {
    GameObject* o = entry(i);
    return o ? o->transform().position() : Vec3{};
}

void AICarsSetting::start() {
    D = keptRoots();
    for (auto& r : D)
        if (GameObject* o = r.get(); o && o->name() == "CustmizeTool") Mats = o->getComponent<CustomStore>();
    if (AICars.size() < kGridEntries)
        Log::warning("AICarsSetting: the grid has " + std::to_string(AICars.size()) + " cars, fewer than 19");
    // Both slots are read before PlayerSpawn, because AICarsLook moves and destroys grid cars and
    // the entries may no longer stand there afterwards.
    temp = entryPosition(8);
    AiCarPos1 = entryPosition(10);
    PlayerSpawn(prefs().getString(progress::kGameMode));
    startRoutine(dropGarageLater());
    GameObject* speed = World::instance().find("SpeedTxt");
    SpeedTxt = speed ? speed->getComponent<Text>() : nullptr;
}

// The garage's per-frame refresh of its current car acts on the race car until then.
Routine AICarsSetting::dropGarageLater() {
    // The objects to drop are picked before the wait, so later changes to D do not matter. Each
    // one is looked up again after it, since it may have been destroyed in the meantime.
    std::vector<Ref<GameObject>> garage;
    for (auto& r : D)
        if (GameObject* o = r.get(); o && (o->name() == "CustmizeTool" || o->name() == "Main Camera1"))
            garage.push_back(r);
    co_await wait(1.0f);
    for (auto& r : garage)
        if (GameObject* o = r.get()) World::instance().destroy(o);
}

// Handles two kinds of kept root: the garage, from which a car is built and dressed, and an object
// tagged "Player", which is moved to the spawn point and used as it is. The mode string m decides
// the final placement in both cases.
void AICarsSetting::PlayerSpawn(std::string m) {
    CustomStore* store = Mats.get();
    bool found = false; // a garage or a kept car
    for (auto& root : D) {
        GameObject* r = root.get();
        if (!r) continue;
        if (r->name() == "Main Camera1") {
            found = true;
            CarSelect* garage = r->getComponent<CarSelect>();
            if (!garage || garage->Cars.empty()) {
                Log::warning("AICarsSetting: the garage has no cars to build");
                continue;
            }
            int index = garage->CarIndex;
            // An index outside the roster, or one with an empty slot, falls back to car 0; if that
            // slot is empty too, nothing is built from this garage.
            if (index < 0 || index >= static_cast<int>(garage->Cars.size()) || !garage->Cars[index]) {
                Log::warning("AICarsSetting: car " + std::to_string(index) +
                             " is not in the roster; car 0 is built");
                index = 0;
            }
            if (!garage->Cars[index]) continue;
            Transform* spawn = SpawnPoint ? &SpawnPoint->transform() : nullptr;
            GameObject* car = World::instance().instantiate(
                *garage->Cars[index], spawn ? spawn->position() : Vec3{}, spawn ? spawn->rotation() : Quat{});
            if (!car) {
                Log::warning("AICarsSetting: car " + std::to_string(index) +
                             " of the roster could not be built");
                continue;
            }
            car->transform().rotate({0, 90, 0});
            CurCar = car;
            auto* descriptor = car->getComponent<WheelColliderSelector>();
            // The car's own CarNumber takes precedence over its roster position and is written
            // back to the garage, so from here on CarIndex holds the car number.
            const int n = descriptor ? descriptor->CarNumber : index;
            garage->CarIndex = n;
            garage->CurrentCar = car;
            // Has to precede placeForMode, whose grid filter and shuffle both depend on the class.
            if (descriptor) GameCarsType = descriptor->CarTypeString;
            dressNewCar(store);
            placeForMode(m, true);
        }
        if (r->compareTag("Player")) {
            found = true;
            if (FollowCamera* follow = CarCam.get()) follow->SetTarget(r);
            if (SpawnPoint) r->transform().setPosition(SpawnPoint->transform().position());
            CurCar = r;
            // A kept car sets no GameCarsType, so the grid filter works with the value already in
            // the field, and the opponents are not shuffled.
            placeForMode(m, false);
        }
    }
    if (!found)
        Log::warning(
            "AICarsSetting: no garage \"Main Camera1\" and no kept car among the kept objects; no car is "
            "built and the grid stays as the scene laid it out");
}

// Expects CurCar to be set, as it dereferences the car without a check. The car number selects the
// saved rims and tuning.
void AICarsSetting::dressNewCar(CustomStore* store) {
    GameObject* car = CurCar.get();
    const int n = dressing::carNumber(*car, 0);
    dressing::fitSpoiler(*car, store, n);
    RimsBuy(prefs().getInt(Key::car(n, progress::kLastRims)));
    dressing::fitPlates(*car, n);
    // The saved top speed acts as the switch for all three values: at 0 or below the controller
    // keeps its own tuning, above 0 torque and steer helper are taken over whatever they hold.
    if (prefs().getFloat(Key::wordCar(progress::kMaxSpeed, n)) > 0) {
        if (auto* controller = car->getComponent<VehicleController>()) {
            controller->topSpeed = prefs().getFloat(Key::wordCar(progress::kMaxSpeed, n));
            controller->engineTorque = prefs().getFloat(Key::wordCar(progress::kEngineTorque, n));
            controller->steerHelper = prefs().getFloat(Key::wordCar(progress::kSteerHelper, n));
        }
    }
}

// Any mode other than "Race" and "Time" leaves the car where it was spawned and the grid as it is.
void AICarsSetting::placeForMode(const std::string& m, bool shuffle) {
    GameObject* car = CurCar.get();
    if (!car) return;
    if (m == "Race") {
        AICarsLook();
        if (shuffle) AICarsShake6();
        car->transform().setPosition(temp);
    } else if (m == "Time") {
        // Slot 12 is read before the grid is destroyed; afterwards the entry could be gone and the
        // position would fall back to the origin.
        car->transform().setPosition(entryPosition(12));
        for (auto& r : AICars)
            if (GameObject* o = r.get()) World::instance().destroy(o);
    }
}

void AICarsSetting::RimsBuy(int i) {
    CS = i;
    if (GameObject* car = CurCar.get()) dressing::fitRims(*car, Mats.get(), i, Tyres, CurR, "AICarsSetting");
}

// Gives each entry a random look and applies its grid step in the same pass. Without a store or
// descriptor only the look is skipped; the grid step still runs.
void AICarsSetting::AICarsLook() {
    CustomStore* store = Mats.get();
    for (int i = 0; i < static_cast<int>(AICars.size()); ++i) {
        // The draws come first and in the same order for every entry, whatever the entry's class or state.
        randoms = Random::range(0, 11);
        random2 = Random::range(0, 4);
        const int spoilerIndex = Random::range(0, 7);
        GameObject* car = entry(i);
        auto* descriptor = car ? car->getComponent<WheelColliderSelector>() : nullptr;

        if (store && descriptor && descriptor->Body) {
            Material& body = *descriptor->Body;
            // Returns null when the list is shorter than the draw or the slot is empty, and the
            // body then keeps its look: with 8 materials, a draw of 9 changes nothing.
            auto pick = [&](const auto& list) -> decltype(list.data()) {
                return randoms < static_cast<int>(list.size()) && list[randoms] ? &list[randoms] : nullptr;
            };
            switch (random2) {
            case 0:
                if (auto* m = pick(store->Mats2)) {
                    if (store->ProCar) body.setShader(store->ProCar);
                    body.copyPropertiesFromMaterial(**m);
                }
                break;
            case 1:
                if (auto* m = pick(store->Mats)) {
                    if (store->FarlesShader) body.setShader(store->FarlesShader);
                    body.copyPropertiesFromMaterial(**m);
                }
                break;
            case 2:
                if (auto* t = pick(store->Stickers)) body.setTexture("_MainTex", *t);
                break;
            default:
                if (auto* m = pick(store->Mats3)) {
                    if (store->ProCar) body.setShader(store->ProCar);
                    body.copyPropertiesFromMaterial(**m);
                }
                break;
            }
        }
        if (store && descriptor && descriptor->SpoilerPoint &&
            spoilerIndex < static_cast<int>(store->Spoiler.size()) && store->Spoiler[spoilerIndex])
            if (GameObject* spoiler =
                    dressing::mount(*store->Spoiler[spoilerIndex], *descriptor->SpoilerPoint))
                Cur = spoiler;

        // Positions are read live, so an entry moved by an earlier step reports its new place
        // here. The slot is taken before the car is removed, because entryPosition would give the
        // origin for a destroyed one. If the step for entry 5 removed its car and moved entry 2
        // onto its own slot, car 2 would end up where car 5 stood.
        const race::GridStep step = race::gridStep(GameCarsType, i);
        const Vec3 own = entryPosition(i);
        if (step.ontoOwnSlot) CP = own;
        if (step.remove && car) World::instance().destroy(car);
        // An index outside the grid moves nothing. A mover that does not take the current slot
        // goes to the one saved from entry 10.
        if (GameObject* mover = entry(step.moveEntry))
            mover->transform().setPosition(step.ontoOwnSlot ? CP : AiCarPos1);
    }
}

void AICarsSetting::AICarsShake6() {
    if (AICars.size() < kGridEntries) return;
    const std::array<int, 4> shuffled = race::shuffledEntries(GameCarsType);
    // The list is read while it is being overwritten, so shuffled[k] must not name an entry below
    // k, which would already hold its new car. The source entries keep their references too.
    for (int k = 0; k < 4; ++k)
        AICars[k] = AICars[shuffled[k]];
    // Swaps positions, not list entries, so the four cars keep the same set of slots. With k = 0
    // and a = 2, cars 0 and 2 trade places, and either can move again in a later round; drawing a
    // equal to k leaves that round without a swap.
    for (int k = 0; k < 4; ++k) {
        const int a = Random::range(0, 4);
        GameObject* x = entry(k);
        GameObject* y = entry(a);
        if (!x || !y || a == k) continue;
        const Vec3 px = x->transform().position();
        x->transform().setPosition(y->transform().position());
        y->transform().setPosition(px);
    }
}

void AICarsSetting::update() {
    GameObject* car = CurCar.get();
    if (!car) return;
    Rigidbody* body = car->getComponent<Rigidbody>();
    // The factor 3.6 turns metres per second into km/h, so 10 m/s shows as 36. A car without a
    // Rigidbody reads 0.
    Speed = body ? body->velocity().length() * 3.6 : 0.0;
    if (Text* label = SpeedTxt.get()) progress::assignText(label->text, race::speedText(Speed));
}

namespace {
const ComponentRegistrar<AICarsSetting> reg("AICarsSetting", [](auto& t) {
    t.field("AICars", &AICarsSetting::AICars);
    t.field("Mats", &AICarsSetting::Mats);
    t.field("SpawnPoint", &AICarsSetting::SpawnPoint);
    t.field("CarCam", &AICarsSetting::CarCam);
    t.field("D", &AICarsSetting::D);
    t.field("randoms", &AICarsSetting::randoms);
    t.field("random2", &AICarsSetting::random2);
    t.field("Speed", &AICarsSetting::Speed);
    t.field("SpeedTxt", &AICarsSetting::SpeedTxt);
    t.field("CurCar", &AICarsSetting::CurCar);
    t.field("temp", &AICarsSetting::temp);
    t.field("AiCarPos1", &AICarsSetting::AiCarPos1);
    t.field("Tyres", &AICarsSetting::Tyres);
    t.field("CurR", &AICarsSetting::CurR);
    t.field("GameCarsType", &AICarsSetting::GameCarsType);
    t.field("Cur", &AICarsSetting::Cur);
    t.field("CP", &AICarsSetting::CP);
    t.field("CS", &AICarsSetting::CS);
    t.method("PlayerSpawn", &AICarsSetting::PlayerSpawn);
    t.method("RimsBuy", &AICarsSetting::RimsBuy);
    t.method("AICarsLook", &AICarsSetting::AICarsLook);
    t.method("AICarsShake6", &AICarsSetting::AICarsShake6);
});
} // namespace
