// The shop's performance upgrades (engine, gearbox, steering) and the suspension purchase.
#include "garage/CarRig.h"
#include "garage/CarSelect.h"
#include "garage/CustomStore.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progress/NumberText.h"
#include "progress/PrefKeys.h"
#include "race/WheelColliderSelector.h"

using namespace engine;
using progress::Key;
using progress::NumberText;

namespace {
PrefsStore& prefs() {
    return PrefsStore::instance();
}

// Every upgrade step costs the same.
constexpr float kUpgradePrice = 1000;
constexpr float kSuspensionPrice = 3000;
constexpr float kSuspensionPause = 4; // seconds the buy button stays off after a purchase

struct Upgrade {
    std::string_view word; // key word, followed by the car number
    float step;
    float limit; // buyable while the stored value is below it
};
constexpr Upgrade kEngine{progress::kMaxSpeed, 10, 400};
constexpr Upgrade kGearBox{progress::kEngineTorque, 150, 5000};
constexpr Upgrade kSteering{progress::kSteerHelper, 0.05f, 0.5f};

void setRange(Slider* s, float min, float max) {
    if (!s) return;
    s->minValue = min;
    s->maxValue = max;
}
} // namespace

void CustomStore::TuneStartSeter() {
    setRange(SpeedTune.get(), 150, 400);
    if (AccTune) {
        AccTune->maxValue = 5000;
        AccTune->minValue = 2500;
    }
    if (GripTune) GripTune->maxValue = 0.5f;
    GameObject* car = Pcar.get();
    if (!car) return;
    const auto* d = car->getComponent<WheelColliderSelector>();
    const int n = d ? d->CarNumber : 0;
    const float stored = prefs().getFloat(Key::wordCar(progress::kMaxSpeed, n));
    if (stored > 0)
        garage::applyTuning(*car, {stored, prefs().getFloat(Key::wordCar(progress::kEngineTorque, n)),
                                   prefs().getFloat(Key::wordCar(progress::kSteerHelper, n))});
    garage::Tuning now;
    if (!garage::readTuning(*car, now)) return;
    // The sliders clamp the controller's values to their ranges; those clamped values become the stored
    // tuning, so a car shown for the first time starts from its controller's own values.
    if (SpeedTune) SpeedTune->setValue(now.topSpeed);
    if (AccTune) AccTune->setValue(now.engineTorque);
    if (GripTune) GripTune->setValue(now.steerHelper);
    const float speed = SpeedTune ? SpeedTune->value() : now.topSpeed;
    const float torque = AccTune ? AccTune->value() : now.engineTorque;
    const float steer = GripTune ? GripTune->value() : now.steerHelper;
    if (SpeedTuneT) progress::assignText(SpeedTuneT->text, NumberText::of(speed));
    // Shown as a gear ratio: 2500 reads 8.0, 5000 reads 4.0.
    if (AccTuneT)
        progress::assignText(AccTuneT->text, NumberText::oneDecimal(torque > 0 ? 20000 / torque : 0));
    if (GripTuneT) progress::assignText(GripTuneT->text, NumberText::of(steer * 100));
    prefs().setFloat(Key::wordCar(progress::kMaxSpeed, n), speed);
    prefs().setFloat(Key::wordCar(progress::kEngineTorque, n), torque);
    prefs().setFloat(Key::wordCar(progress::kSteerHelper, n), steer);
}

namespace {
// One step of an upgrade for the car on show.
void upgrade(CustomStore& shop, const Upgrade& u) {
    const auto* d = shop.Pcar ? shop.Pcar->getComponent<WheelColliderSelector>() : nullptr;
    const Key key = Key::wordCar(u.word, d ? d->CarNumber : 0);
    const float value = PrefsStore::instance().getFloat(key);
    if (shop.Coin >= kUpgradePrice && value < u.limit) {
        shop.CoinInc(-kUpgradePrice);
        // A step past the limit is stored as asked; the slider clamps it and the refresh stores the limit.
        PrefsStore::instance().setFloat(key, value + u.step);
        shop.TuneStartSeter();
    } else if (shop.Coin < kUpgradePrice) {
        shop.LowCoinFunc();
    } else if (shop.UpgradeFull) {
        shop.UpgradeFull->setActive(true);
    }
}
} // namespace

void CustomStore::EngineConfirm() {
    upgrade(*this, kEngine);
}
void CustomStore::GearBoxConfirm() {
    upgrade(*this, kGearBox);
}
void CustomStore::SteerComfirm() {
    upgrade(*this, kSteering);
}

void CustomStore::SuspensionLevel() {
    const int car = carIndex();
    engine::Wheel* front = nullptr;
    engine::Wheel* rear = nullptr;
    if (CarSelect && CarSelect->WheelsSuspention.size() >= 4) {
        front = CarSelect->WheelsSuspention[0].get();
        rear = CarSelect->WheelsSuspention[3].get();
    }
    prefs().setFloat(Key::car(car, progress::kSusF), garage::suspensionDistance(front));
    prefs().setFloat(Key::car(car, progress::kSusR), garage::suspensionDistance(rear));
    CanSusBuy = false;
    isBuyed = true;
    if (SusBuy) SusBuy->interactable = false;
    // The button opens from 2000 coins, so this can go below zero for a frame; the per-frame clamp then
    // sets the balance to 0.
    CoinSaver(Coin - kSuspensionPrice);
    startRoutine(SusBtnActive());
}

Routine CustomStore::SusBtnActive() {
    co_await wait(kSuspensionPause);
    CanSusBuy = true;
}

void CustomStore::SuspensionReset() {
    if (isBuyed || !CarSelect) return;
    auto& wheels = CarSelect->WheelsSuspention;
    for (size_t w = 0; w < wheels.size() && w < 4; ++w)
        garage::setSuspensionDistance(wheels[w].get(), w < 2 ? CarSelect->FrontHight : CarSelect->BackHight);
}
