/*
 * Prepares a city drive and then keeps its readouts going. start applies weather and quality,
 * builds the chosen car from the garage's roster, hangs the traffic area and HUD on it, gives it
 * to the follow camera, sets it on the spawn point and starts the trip counter. CurCar is the car
 * as built and pl the reference that the camera, the speed reading and update work from; start
 * copies one to the other, so the build must come first. Without a car the speed reads 0 and
 * update does nothing.
 */
#include "city/CityRunStarter.h"

#include "garage/CarSelect.h"
#include "garage/CustomStore.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "platform/effects/ScreenRainDrops.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/FollowCamera.h"
#include "progress/NumberText.h"
#include "progress/PrefKeys.h"
#include "race/CarDressing.h"
#include "race/RaceRules.h"

using namespace engine;

void CityRunStarter::start() {
    WeatherChecker();
    QualitySettings::setQualityLevel(PrefsStore::instance().getInt(progress::kGameQuality), true);
    // Has to run before CurCar is read below; it may leave it unset, hence the checks that follow.
    FirstCarCheck();
    GameObject* car = CurCar.get();
    if (car) {
        if (TrafficArea) TrafficArea->transform().setParent(&car->transform(), true);
        if (CarHud) {
            CarHud->transform().setParent(&car->transform(), true);
            CarHud->transform().setLocalPosition(Vec3::zero());
        }
    }
    pl = CurCar;
    if (auto* follow = gameObject().getComponent<FollowCamera>()) follow->target = pl;
    if (car) {
        // In the city the car faces exactly the spawn point's way: the build's quarter turn is undone.
        if (GameObject* spawn = World::instance().find("SpawnPoint")) {
            // Done after the parenting above, so the traffic area and the HUD move along with the
            // car.
            car->transform().setLocalPosition(spawn->transform().localPosition());
            car->transform().setLocalRotation(spawn->transform().localRotation());
        }
    }
    startRoutine(tripMeter());
}

void CityRunStarter::WeatherChecker() {
    // Only the exact text "Night" changes the scene; any other stored value leaves it alone.
    if (PrefsStore::instance().getString(progress::kWeather) != "Night") return; // day: the scene as authored
    RenderSettings::skybox = Night;
    if (Sun) {
        Sun->intensity = 0.5f;
        Sun->color = Color::white();
    }
    if (Rain) Rain->setActive(true);
    if (auto* drops = gameObject().getComponent<ScreenRainDrops>()) drops->setEnabled(true);
}

void CityRunStarter::FirstCarCheck() {
    World& w = World::instance();
    if (GameObject* tool = w.find("CustmizeTool")) Mats = tool->getComponent<CustomStore>();
    GameObject* garageObject = w.find("Main Camera1");
    go = garageObject;
    CarSelect* garage = garageObject ? garageObject->getComponent<CarSelect>() : nullptr;
    // Returning here leaves CurCar untouched, and start goes on without building a car.
    if (!garage || garage->Cars.empty()) {
        Log::warning("CityRunStarter: no garage with cars to build from");
        return;
    }
    int index = garage->CarIndex;
    // With five cars, an index of 5 or −1, or one whose slot is empty, falls back to car 0. If
    // slot 0 is empty too, the check after this block ends the build.
    if (index < 0 || index >= static_cast<int>(garage->Cars.size()) || !garage->Cars[index]) {
        Log::warning("CityRunStarter: car " + std::to_string(index) +
                     " is not in the roster; car 0 is built");
        index = 0;
    }
    if (!garage->Cars[index]) return;
    GameObject* spawn = w.find("SpawnPoint");
    Vec3 position = spawn ? spawn->transform().localPosition() : Vec3{};
    Quat rotation = spawn ? spawn->transform().localRotation() : Quat{};
    GameObject* car = w.instantiate(*garage->Cars[index], position, rotation);
    if (!car) return;
    // When called from start, this turn lasts only in a scene without a "SpawnPoint", since start
    // otherwise sets the rotation again.
    car->transform().rotate({0, 90, 0});
    // Must be set before RimsBuy below, which takes the car from this field and not as an
    // argument.
    CurCar = car;
    // From here on n, not the roster index, selects the saved rims, the spoiler and the plates.
    const int n = dressing::carNumber(*car, index);
    garage->CarIndex = n;
    garage->CurrentCar = car;
    dressing::fitSpoiler(*car, Mats.get(), n);
    RimsBuy(PrefsStore::instance().getInt(progress::Key::car(n, progress::kLastRims)));
    dressing::fitPlates(*car, n);
    // No tuning in the city: the car runs on its template's top speed, torque and steering helper.
}

// The choice is recorded in CS even when there is no car to fit it to.
void CityRunStarter::RimsBuy(int i) {
    CS = i;
    if (GameObject* car = CurCar.get()) dressing::fitRims(*car, Mats.get(), i, Tyres, CurR, "CityRunStarter");
}

float CityRunStarter::speedKmh() const {
    GameObject* car = pl.get();
    Rigidbody* body = car ? car->getComponent<Rigidbody>() : nullptr;
    // Metres per second to km/h: 20 becomes 72. The full length of the velocity is used, so rising
    // and falling count as well.
    return body ? body->velocity().length() * 3.6f : 0.0f;
}

void CityRunStarter::update() {
    GameObject* car = pl.get();
    if (!car) return;
    if (SpeedTxt) progress::assignText(SpeedTxt->text, race::speedText(speedKmh()));
    // Parenting alone would keep whatever offset the area has; setting its world position centres
    // it on the car every frame.
    if (TrafficArea) TrafficArea->transform().setPosition(car->transform().position());
}

Routine CityRunStarter::tripMeter() {
    while (true) {
        // Adds the momentary speed once per pass, with no elapsed time in the sum: a steady 36
        // km/h adds 36 and moves the label by 3.6. Changing the wait below therefore changes how
        // fast the trip counts.
        Trip += speedKmh();
        if (Cornometer) {
            // "0.0" followed by " Trip"; the label is rewritten once a second only.
            std::string text(progress::NumberText::oneDecimal(Trip / 10.0f).view());
            Cornometer->text = text + " Trip";
        }
        // Hands control back to the game between passes; without it the endless loop would never
        // let the frame finish.
        co_await wait(1.0f);
    }
}

namespace {
const ComponentRegistrar<CityRunStarter> reg("CityRunStarter", [](auto& t) {
    t.field("TrafficArea", &CityRunStarter::TrafficArea);
    t.field("CarHud", &CityRunStarter::CarHud);
    t.field("pl", &CityRunStarter::pl);
    t.field("SpeedTxt", &CityRunStarter::SpeedTxt);
    t.field("Cornometer", &CityRunStarter::Cornometer);
    t.field("CurCar", &CityRunStarter::CurCar);
    t.field("Mats", &CityRunStarter::Mats);
    t.field("Tyres", &CityRunStarter::Tyres);
    t.field("CurR", &CityRunStarter::CurR);
    t.field("go", &CityRunStarter::go);
    t.field("CS", &CityRunStarter::CS);
    t.field("Night", &CityRunStarter::Night);
    t.field("Sun", &CityRunStarter::Sun);
    t.field("Rain", &CityRunStarter::Rain);
    t.field("Trip", &CityRunStarter::Trip);
    t.method("WeatherChecker", &CityRunStarter::WeatherChecker);
    t.method("FirstCarCheck", &CityRunStarter::FirstCarCheck);
    t.method("RimsBuy", &CityRunStarter::RimsBuy);
});
} // namespace
