/*
 * Runs the shop's wallet and restores the saved garage state. Balances live in the preference
 * store; Coin, Gem and Gas are copies of it, so each method that changes a balance writes the
 * store and then brings the field and its label into line. Awake fills the copies, start sets up
 * labels, parts, backdrop and tuning, and each frame applies the paint again and checks the
 * suspension button and the coin floor. The registration at the end binds names to the members,
 * those for parts, paint and tuning included.
 */
#include "garage/CustomStore.h"

#include "garage/CarSelect.h"
#include "garage/GarageChange.h"
#include "garage/KeptCopies.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progress/NumberText.h"
#include "progress/PrefKeys.h"

using namespace engine;
using progress::NumberText;

namespace {
PrefsStore& prefs() {
    return PrefsStore::instance();
}

// Labels are optional: a balance still changes when no text is assigned to show it.
void show(const Ref<Text>& label, std::string_view text) {
    if (label) progress::assignText(label->text, text);
}

void setActive(const Ref<GameObject>& o, bool active) {
    if (o) o->setActive(active);
}

// The pop-up's amount label is the text on its first child.
Text* popupLabel(Animator* popup) {
    // Null comes back for a missing pop-up, a pop-up without children, or a first child without a
    // Text. Callers then leave the amount unwritten and still play the animation.
    if (!popup) return nullptr;
    Transform* child = popup->gameObject().transform().child(0);
    return child ? child->gameObject().getComponent<Text>() : nullptr;
}
} // namespace

// Every per-car key in the shop is built from this index. Without a garage component it falls back
// to car 0, so reads and writes then go to the first car's keys.
int CustomStore::carIndex() const {
    return CarSelect ? CarSelect->CarIndex : 0;
}

// ------------------------------------------------------------------ lifecycle

void CustomStore::awake() {
    garage::retireKeptCopies(*this, "CustomStore");
    // The balances are in memory before any start-up of the menu runs, so that the garage's first
    // buy-button check sees them whichever component starts first.
    Coin = prefs().getFloat(progress::kCoin);
    Gem = prefs().getFloat(progress::kGem);
    Gas = prefs().getInt(progress::kGas);
}

// Runs after awake has loaded the balances. VasayelSet comes first and fills the labels; the later
// calls restore the saved parts, backdrop and tuning one by one.
void CustomStore::start() {
    World::instance().markPersistent(gameObject());
    VasayelSet();
    spoilerFirstCheck();
    rimsFristCheck();
    GarageCheck();
    TuneStartSeter();
}

// Paint is applied again every frame, so a car that becomes the tagged player later, such as after
// a change of car, gets its saved colour without a separate call.
void CustomStore::update() {
    ColorFirstCheck();
    // The suspension buy button opens from 2000 coins, below its price of 3000.
    if (SusBuy) {
        // With 2000 coins or more and CanSusBuy false, neither branch runs and the button keeps
        // its present state. Below 2000 it closes whatever CanSusBuy says.
        if (Coin >= 2000 && CanSusBuy)
            SusBuy->interactable = true;
        else if (Coin < 2000)
            SusBuy->interactable = false;
    }
    // Keeps the coin balance from staying below zero: a stored -50 is written back as 0 on the
    // next frame, and the label follows.
    if (Coin <= 0) CoinSaver(0);
}

// ------------------------------------------------------------------ wallet

void CustomStore::VasayelSet() {
    // Paint is refreshed along with the balances, so a caller of this method also gets the tagged
    // car's saved colour.
    ColorFirstCheck();
    Coin = prefs().getFloat(progress::kCoin);
    show(CoinText, NumberText::of(Coin));
    Gem = prefs().getFloat(progress::kGem);
    show(GemText, NumberText::of(Gem));
    Gas = prefs().getInt(progress::kGas);
    show(GasText, NumberText::of(Gas));
}

// Adds to the stored balance and not to the Coin field, so a field that has fallen behind cannot
// distort the sum. With 500 stored, CoinInc(200) stores 700, and the field and label are then read
// from that 700.
void CustomStore::CoinInc(float Coinn) {
    prefs().setFloat(progress::kCoin, prefs().getFloat(progress::kCoin) + Coinn);
    Coin = prefs().getFloat(progress::kCoin);
    show(CoinText, NumberText::of(Coin));
    // The balance is already saved here, so a missing pop-up costs only the animation.
    if (!CoinParticle) return;
    // The object is switched on before its flag is set, since an animator on an inactive object
    // does not play.
    CoinParticle->gameObject().setActive(true);
    CoinParticle->setBool("st", true);
    startRoutine(animstop(CoinParticle));
    if (Text* label = popupLabel(CoinParticle.get()))
        progress::assignText(label->text, NumberText::of(Coinn));
}

// Takes the same steps as CoinInc on the gem balance. A negative amount spends: ColorPackBuy
// passes -100. Nothing here stops the result from going below zero, so the caller checks the
// balance first.
void CustomStore::GemInc(float Gemm) {
    prefs().setFloat(progress::kGem, prefs().getFloat(progress::kGem) + Gemm);
    Gem = prefs().getFloat(progress::kGem);
    show(GemText, NumberText::of(Gem));
    if (!GemParticle) return;
    GemParticle->gameObject().setActive(true);
    GemParticle->setBool("st", true);
    startRoutine(animstop(GemParticle));
    if (Text* label = popupLabel(GemParticle.get()))
        progress::assignText(label->text, NumberText::withPrefix("+", Gemm));
}

// The sum is stored first and limited at the end, so for a moment the store and the label can hold
// more than the limit.
void CustomStore::GasInc(int Gass) {
    prefs().setInt(progress::kGas, Gass + prefs().getInt(progress::kGas));
    Gas = prefs().getInt(progress::kGas);
    show(GasText, NumberText::of(Gas));
    // A nested block and not an early return as in CoinInc, because the limit below must apply
    // even when no pop-up is assigned.
    if (GasParticle) {
        GasParticle->gameObject().setActive(true);
        GasParticle->setBool("st", true);
        startRoutine(animstop(GasParticle));
        if (Text* label = popupLabel(GasParticle.get()))
            progress::assignText(label->text, NumberText::withPrefix("+", Gass));
    }
    // Fuel added here never leaves more than 15; the pop-up keeps the amount asked for.
    if (prefs().getInt(progress::kGas) >= 16) {
        // From 12, adding 5 stores 17 and then 15, while the pop-up is given 5. A sum of exactly
        // 15 does not enter this branch.
        prefs().setInt(progress::kGas, 15);
        Gas = 15;
        show(GasText, NumberText::of(Gas));
    }
}

// Replaces the balance instead of adding to it, and plays no pop-up. The value is stored as given;
// update lifts a negative one to 0 on its next run.
void CustomStore::CoinSaver(float coin) {
    prefs().setFloat(progress::kCoin, coin);
    Coin = prefs().getFloat(progress::kCoin);
    show(CoinText, NumberText::of(Coin));
}

// Stores the gem balance as given. Unlike coins, gems have no floor in update, so the caller must
// pass a value that is already in range.
void CustomStore::GemSaver(float gem) {
    prefs().setFloat(progress::kGem, gem);
    Gem = prefs().getFloat(progress::kGem);
    show(GemText, NumberText::of(Gem));
}

// Stores fuel as given, without the limit of 15 that GasInc applies.
void CustomStore::GasSaver(int gas) {
    prefs().setInt(progress::kGas, gas);
    Gas = prefs().getInt(progress::kGas);
    show(GasText, NumberText::of(Gas));
}

// Adds the starting fuel and coins on top of what is stored: an empty wallet ends with 15 fuel and
// 3000 coins, and a second call would add both again. It is therefore meant to run once per saved
// progress. No pop-up plays.
void CustomStore::GameStartIntialaize() {
    prefs().setInt(progress::kGas, prefs().getInt(progress::kGas) + 15);
    Gas = prefs().getInt(progress::kGas);
    show(GasText, NumberText::of(Gas));
    prefs().setFloat(progress::kCoin, prefs().getFloat(progress::kCoin) + 3000);
    Coin = prefs().getFloat(progress::kCoin);
    show(CoinText, NumberText::of(Coin));
}

void CustomStore::LowCoinFunc() {
    setActive(LowCoin, true);
}
void CustomStore::LowGemFunc() {
    setActive(LowGem, true);
}

// The handle is taken by value because the routine outlives the call that started it; a reference
// to the caller's handle could be gone after the wait.
Routine CustomStore::animstop(Ref<Animator> a) {
    co_await wait(2.0f);
    // Tested after the wait, not before it, since the animator may have been destroyed during the
    // two seconds.
    if (a) a->setBool("st", false);
}

// ------------------------------------------------------------------ garage backdrops

void CustomStore::GarageCheck() {
    // The saved choice is read and applied by the shared backdrop helper, which gets the same list
    // and probe object as the three buttons below.
    garage::applySavedBackdrop(G, ReflexProb2);
}

// The button names count from 1 and the backdrop list from 0, so ChangeG1 asks for entry 0 and
// ChangeG3 for entry 2.
void CustomStore::ChangeG1() {
    garage::showBackdrop(G, ReflexProb2, 0);
}
void CustomStore::ChangeG2() {
    garage::showBackdrop(G, ReflexProb2, 1);
}
void CustomStore::ChangeG3() {
    garage::showBackdrop(G, ReflexProb2, 2);
}

// Takes its answer from the button and not from the balance: a buy button that cannot be pressed
// is read as too few coins. It must run after the garage has updated that button for the car on
// show. With no garage or no button, no hint opens.
void CustomStore::CarBuyCoinChecker() {
    if (CarSelect && CarSelect->LockButton && !CarSelect->LockButton->interactable) LowCoinFunc();
}

// The gem version reads GemBuyButtom in the same way and opens the gem hint.
void CustomStore::CarBuyGemChecker() {
    if (CarSelect && CarSelect->GemBuyButtom && !CarSelect->GemBuyButtom->interactable) LowGemFunc();
}

namespace {
// The quoted names are separate from the C++ members. Renaming a member needs only its pointer
// changed here, while changing a quoted name also means changing the data that refers to it.
const ComponentRegistrar<CustomStore> reg("CustomStore", [](auto& t) {
    t.field("Coin", &CustomStore::Coin);
    t.field("Gem", &CustomStore::Gem);
    t.field("Gas", &CustomStore::Gas);
    t.field("CoinText", &CustomStore::CoinText);
    t.field("GemText", &CustomStore::GemText);
    t.field("GasText", &CustomStore::GasText);
    t.field("Rims", &CustomStore::Rims);
    t.field("RimsLock", &CustomStore::RimsLock);
    t.field("RimsPrice", &CustomStore::RimsPrice);
    t.field("RimsTxtPrice", &CustomStore::RimsTxtPrice);
    t.field("RimsCoinPrice", &CustomStore::RimsCoinPrice);
    t.field("LastRims", &CustomStore::LastRims);
    t.field("RimsSize", &CustomStore::RimsSize);
    t.field("Spoiler", &CustomStore::Spoiler);
    t.field("SpoilerLock", &CustomStore::SpoilerLock);
    t.field("SpoilerPrice", &CustomStore::SpoilerPrice);
    t.field("SpoilerTxtPrice", &CustomStore::SpoilerTxtPrice);
    t.field("SpoilerCoinPrice", &CustomStore::SpoilerCoinPrice);
    t.field("LastSpoiler", &CustomStore::LastSpoiler);
    t.field("isBuyed", &CustomStore::isBuyed);
    t.field("CarBody", &CustomStore::CarBody);
    t.field("M", &CustomStore::M);
    t.field("B", &CustomStore::B);
    t.field("Mats", &CustomStore::Mats);
    t.field("Mats2", &CustomStore::Mats2);
    t.field("Mats3", &CustomStore::Mats3);
    t.field("ProCar", &CustomStore::ProCar);
    t.field("FarlesShader", &CustomStore::FarlesShader);
    t.field("ColorLockPanel", &CustomStore::ColorLockPanel);
    t.field("PanelGloss", &CustomStore::PanelGloss);
    t.field("PanelMetalic", &CustomStore::PanelMetalic);
    t.field("PanelDorang", &CustomStore::PanelDorang);
    t.field("Stickers", &CustomStore::Stickers);
    t.field("Pcar", &CustomStore::Pcar);
    t.field("RimBuy", &CustomStore::RimBuy);
    t.field("SpoilrBuy", &CustomStore::SpoilrBuy);
    t.field("SusBuy", &CustomStore::SusBuy);
    t.field("CarSelect", &CustomStore::CarSelect);
    t.field("CoinParticle", &CustomStore::CoinParticle);
    t.field("GemParticle", &CustomStore::GemParticle);
    t.field("GasParticle", &CustomStore::GasParticle);
    t.field("Finishtext", &CustomStore::Finishtext);
    t.field("CanSusBuy", &CustomStore::CanSusBuy);
    t.field("Cur", &CustomStore::Cur);
    t.field("CS", &CustomStore::CS);
    t.field("Tyres", &CustomStore::Tyres);
    t.field("CurR", &CustomStore::CurR);
    t.field("G", &CustomStore::G);
    t.field("ReflexProb2", &CustomStore::ReflexProb2);
    t.field("LowCoin", &CustomStore::LowCoin);
    t.field("LowGem", &CustomStore::LowGem);
    t.field("SpeedTune", &CustomStore::SpeedTune);
    t.field("AccTune", &CustomStore::AccTune);
    t.field("GripTune", &CustomStore::GripTune);
    t.field("UpgradeFull", &CustomStore::UpgradeFull);
    t.field("SpeedTuneT", &CustomStore::SpeedTuneT);
    t.field("AccTuneT", &CustomStore::AccTuneT);
    t.field("GripTuneT", &CustomStore::GripTuneT);

    // Methods listed here can be reached by name. The private shelf helpers, carIndex and the two
    // routines are left out and are called from code only.
    t.method("VasayelSet", &CustomStore::VasayelSet);
    t.method("CoinInc", &CustomStore::CoinInc);
    t.method("GemInc", &CustomStore::GemInc);
    t.method("GasInc", &CustomStore::GasInc);
    t.method("CoinSaver", &CustomStore::CoinSaver);
    t.method("GemSaver", &CustomStore::GemSaver);
    t.method("GasSaver", &CustomStore::GasSaver);
    t.method("GameStartIntialaize", &CustomStore::GameStartIntialaize);
    t.method("LowCoinFunc", &CustomStore::LowCoinFunc);
    t.method("LowGemFunc", &CustomStore::LowGemFunc);
    t.method("GarageCheck", &CustomStore::GarageCheck);
    t.method("ChangeG1", &CustomStore::ChangeG1);
    t.method("ChangeG2", &CustomStore::ChangeG2);
    t.method("ChangeG3", &CustomStore::ChangeG3);
    t.method("CarBuyCoinChecker", &CustomStore::CarBuyCoinChecker);
    t.method("CarBuyGemChecker", &CustomStore::CarBuyGemChecker);
    t.method("RimsBuy", &CustomStore::RimsBuy);
    t.method("ConfirmRims", &CustomStore::ConfirmRims);
    t.method("BackRims", &CustomStore::BackRims);
    t.method("rimsFristCheck", &CustomStore::rimsFristCheck);
    t.method("RimBuyCoinChecker", &CustomStore::RimBuyCoinChecker);
    t.method("SpoilerBuy", &CustomStore::SpoilerBuy);
    t.method("ConfirmSpoiler", &CustomStore::ConfirmSpoiler);
    t.method("Backspoiler", &CustomStore::Backspoiler);
    t.method("SpoilerReset", &CustomStore::SpoilerReset);
    t.method("spoilerFirstCheck", &CustomStore::spoilerFirstCheck);
    t.method("SpoilerBuyCoinChecker", &CustomStore::SpoilerBuyCoinChecker);
    t.method("Glosscolor", &CustomStore::Glosscolor);
    t.method("Metalcolor", &CustomStore::Metalcolor);
    t.method("Farselcolor", &CustomStore::Farselcolor);
    t.method("StickerApply", &CustomStore::StickerApply);
    t.method("ColorDetailSaver", &CustomStore::ColorDetailSaver);
    t.method("ColorFirstCheck", &CustomStore::ColorFirstCheck);
    t.method("ColorTools", &CustomStore::ColorTools);
    t.method("ColorPackChecker", &CustomStore::ColorPackChecker);
    t.method("ColorPackBuy", &CustomStore::ColorPackBuy);
    t.method("OnChangeColor", &CustomStore::OnChangeColor);
    t.method("TuneStartSeter", &CustomStore::TuneStartSeter);
    t.method("EngineConfirm", &CustomStore::EngineConfirm);
    t.method("GearBoxConfirm", &CustomStore::GearBoxConfirm);
    t.method("SteerComfirm", &CustomStore::SteerComfirm);
    t.method("SuspensionLevel", &CustomStore::SuspensionLevel);
    t.method("SuspensionReset", &CustomStore::SuspensionReset);
});
} // namespace
