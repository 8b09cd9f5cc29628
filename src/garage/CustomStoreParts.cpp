// The shop's rim sets and spoilers: previews, purchases, fitting the saved item and the ownership flags of
// the car on show.
#include "garage/Catalogue.h"
#include "garage/CustomStore.h"
#include "garage/GarageText.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/NumberText.h"
#include "progress/PrefKeys.h"

using namespace engine;
using progress::Key;
using progress::NumberText;

namespace {
PrefsStore& prefs() {
    return PrefsStore::instance();
}

// The wheel meshes in the order front left, rear left, front right, rear right.
constexpr std::string_view kTyreNames[4] = {"tire_fl11", "tire_rl11", "tire_fr11", "tire_rr11"};

// Setting the scale a transform already has would still mark its whole subtree as moved.
void setLocalScale(GameObject& o, const Vec3& scale) {
    if (o.transform().localScale() != scale) o.transform().setLocalScale(scale);
}

// Switches the mesh alone and leaves the object active, so children such as a rim fitted to a
// hidden tyre go on being drawn. An object without a MeshRenderer is passed over.
void setRendererEnabled(GameObject& o, bool enabled) {
    if (auto* r = o.getComponent<MeshRenderer>()) r->setEnabled(enabled);
}

// Label, coin icon and buy button of the item on show: its price with the icon, or the installed mark.
void showPrice(const Ref<Text>& label, const Ref<GameObject>& coinIcon, Button* buy, float balance, int price,
               int owned) {
    // Exactly 1 counts as owned; with another number the price and the coin icon show.
    bool installed = owned == 1;
    if (label)
        progress::assignText(label->text, installed ? garage::kInstalledMark : NumberText::of(price).view());
    if (coinIcon) coinIcon->setActive(!installed);
    garage::applyBuyRule(buy, balance, price, owned);
    // Has to follow applyBuyRule, so that an owned item ends with its button off whatever the rule
    // has set.
    if (installed && buy) buy->interactable = false;
}
} // namespace

// One kind of part on the shop's shelf (rim sets or spoilers): its catalogue, prices, the owned flags of the
// car on show, the labels and buy button of the item on show, and the keys it is saved under.
struct CustomStore::PartShelf {
    const char* what; // for the console: "Rim set", "Spoiler"
    size_t count;
    const std::vector<int>& prices;
    std::vector<int>& owned;
    Ref<Text>& priceLabel;
    Ref<GameObject>& coinIcon;
    Ref<Button>& buy;
    int& last;
    std::string_view fittedKey, lastKey, ownedKey;
    SavedShow& saved;
};

CustomStore::PartShelf CustomStore::rimShelf() {
    return {"Rim set",           Rims.size(), RimsPrice, RimsLock,        RimsTxtPrice,
            RimsCoinPrice,       RimBuy,      LastRims,  progress::kRims, progress::kLastRims,
            progress::kRimsLock, rimSaved_};
}

CustomStore::PartShelf CustomStore::spoilerShelf() {
    return {"Spoiler",
            Spoiler.size(),
            SpoilerPrice,
            SpoilerLock,
            SpoilerTxtPrice,
            SpoilerCoinPrice,
            SpoilrBuy,
            LastSpoiler,
            progress::kSpoiler,
            progress::kLastSpoiler,
            progress::kSpoilerLock,
            spoilerSaved_};
}

void CustomStore::showPart(const PartShelf& shelf, int i) {
    const int car = carIndex();
    const int owned = garage::entryOr(shelf.owned, i);
    showPrice(shelf.priceLabel, shelf.coinIcon, shelf.buy.get(), Coin, garage::entryOr(shelf.prices, i),
              owned);
    if (owned == 1) {
        shelf.last = i;
        // The garage shows the same item every frame: the store already holds it unless it changed since.
        SavedShow& saved = shelf.saved;
        if (saved.revision == prefs().revision() && saved.car == car && saved.fitted == CS && saved.last == i)
            return;
        prefs().setInt(Key::car(car, shelf.fittedKey), CS);
        prefs().setInt(Key::car(car, shelf.lastKey), i);
        saved = {prefs().revision(), car, CS, i};
    }
}

// Sets the same look as showPrice gives an owned item, without asking the buy rule again.
void CustomStore::markInstalled(const PartShelf& shelf) {
    if (shelf.priceLabel) progress::assignText(shelf.priceLabel->text, garage::kInstalledMark);
    if (shelf.buy) shelf.buy->interactable = false;
    if (shelf.coinIcon) shelf.coinIcon->setActive(false);
}

// Buys the item previewed last, which CS holds. CoinSaver is given the new balance, not the
// change: with 5000 coins and a price of 1200 it gets 3800.
void CustomStore::confirmPart(const PartShelf& shelf) {
    CS = garage::indexOrDefault(CS, shelf.count, shelf.what);
    const int car = carIndex();
    CoinSaver(Coin - static_cast<float>(garage::entryOr(shelf.prices, CS)));
    prefs().setInt(Key::car(car, shelf.fittedKey), CS);
    // The flags can be fewer than the items if checkShelf has not sized them; the added ones start
    // at 0, not owned. With an empty catalogue the list may still be empty, hence the bounds test
    // before the flag is set.
    if (shelf.owned.size() < shelf.count) shelf.owned.resize(shelf.count);
    if (static_cast<size_t>(CS) < shelf.owned.size()) shelf.owned[static_cast<size_t>(CS)] = 1;
    prefs().setInt(Key::carItem(car, shelf.ownedKey, CS), 1);
    markInstalled(shelf);
    shelf.last = CS;
    prefs().setInt(Key::car(car, shelf.lastKey), CS);
}

void CustomStore::checkShelf(const PartShelf& shelf) {
    const int car = carIndex();
    // Drops the flags of the car shown before and gives the list one entry per item, which the
    // loop then indexes.
    shelf.owned.assign(shelf.count, 0);
    for (size_t j = 0; j < shelf.count; ++j) {
        shelf.owned[j] = prefs().getInt(Key::carItem(car, shelf.ownedKey, static_cast<int>(j)));
        garage::applyBuyRule(shelf.buy.get(), Coin, garage::entryOr(shelf.prices, static_cast<int>(j)),
                             shelf.owned[j]);
        if (shelf.owned[j] == 1) {
            prefs().setInt(Key::car(car, shelf.fittedKey), CS);
            markInstalled(shelf);
        }
    }
}

// Explains a buy button that is off. An owned item also has its button off, so the label is
// compared with the installed mark first; that works because showPrice and markInstalled both
// write this very constant.
void CustomStore::coinCheck(const PartShelf& shelf) {
    if (!shelf.buy || shelf.buy->interactable) return;
    if (shelf.priceLabel && shelf.priceLabel->text == garage::kInstalledMark) return;
    LowCoinFunc();
}

// ------------------------------------------------------------------ rims

void CustomStore::RimsBuy(int i) {
    i = garage::indexOrDefault(i, Rims.size(), "Rim set");
    CS = i;
    World& world = World::instance();
    Tyres.resize(4);
    CurR.resize(4);
    for (size_t w = 0; w < 4; ++w)
        Tyres[w].reset(world.find(kTyreNames[w], tyreFound_[w]));
    const int car = carIndex();

    if (i != 0 && Rims[static_cast<size_t>(i)]) {
        for (size_t w = 0; w < 4; ++w) {
            GameObject* tyre = Tyres[w].get();
            if (!tyre) continue;
            GameObject* fitted = CurR[w].get();
            const bool keep = fitted && !fitted->destroyPending() && fittedRims_[w] == i &&
                              fitted->transform().parent() == &tyre->transform();
            setRendererEnabled(*tyre, false);
            for (Transform* child : tyre->transform().children())
                if (!keep || &child->gameObject() != fitted) child->gameObject().setActive(false);
            if (!keep && fitted) world.destroy(fitted);
            if (car >= 0 && static_cast<size_t>(car) < RimsSize.size()) {
                float s = RimsSize[static_cast<size_t>(car)];
                setLocalScale(*tyre, {s, s, s});
            }
            if (keep) continue;
            GameObject* rim =
                world.instantiate(*Rims[static_cast<size_t>(i)], Vec3::zero(), Quat::identity());
            if (!rim) continue;
            rim->transform().setParent(&tyre->transform(), false);
            // The right-hand wheels face the other way.
            if (w >= 2) rim->transform().rotate({0, 180, 0});
            CurR[w].reset(rim);
            fittedRims_[w] = i;
        }
    } else {
        for (size_t w = 0; w < 4; ++w) {
            GameObject* tyre = Tyres[w].get();
            if (!tyre) continue;
            setRendererEnabled(*tyre, true);
            setLocalScale(*tyre, Vec3::one());
            for (Transform* child : tyre->transform().children())
                child->gameObject().setActive(true);
            if (CurR[w]) world.destroy(CurR[w].get());
            CurR[w].reset();
            fittedRims_[w] = -1;
        }
    }

    // In a drive scene the garage's re-dressing still fits rims, but shows and saves nothing.
    if (world.activeSceneName() != garage::kMenuScene) return;
    showPart(rimShelf(), i);
}

void CustomStore::ConfirmRims() {
    confirmPart(rimShelf());
}

void CustomStore::BackRims() {
    // Leaves an owned set on the car; only a preview that was not bought is taken off again.
    if (garage::entryOr(RimsLock, CS) != 0) return;
    // Both lists can be shorter than four before RimsBuy has sized them.
    for (size_t w = 0; w < 4 && w < CurR.size() && w < Tyres.size(); ++w) {
        if (CurR[w]) World::instance().destroy(CurR[w].get());
        CurR[w].reset();
        fittedRims_[w] = -1;
        GameObject* tyre = Tyres[w].get();
        if (!tyre) continue;
        setRendererEnabled(*tyre, true);
        // The own wheel's parts: the first two children.
        for (int c = 0; c < 2; ++c)
            if (Transform* child = tyre->transform().child(c)) setRendererEnabled(child->gameObject(), true);
    }
}

void CustomStore::rimsFristCheck() {
    checkShelf(rimShelf());
}

void CustomStore::RimBuyCoinChecker() {
    coinCheck(rimShelf());
}

// ------------------------------------------------------------------ spoilers

void CustomStore::SpoilerBuy(int i) {
    i = garage::indexOrDefault(i, Spoiler.size(), "Spoiler");
    CS = i;
    World& world = World::instance();
    GameObject* mount = world.find("SpoilerPoint", mountFound_);
    GameObject* fitted = Cur.get();
    const bool keep = fitted && !fitted->destroyPending() && mount && fittedSpoiler_ == i &&
                      fitted->transform().parent() == &mount->transform();
    if (!keep) {
        if (fitted) world.destroy(fitted);
        Cur.reset();
        fittedSpoiler_ = -1;
        if (mount && static_cast<size_t>(i) < Spoiler.size() && Spoiler[static_cast<size_t>(i)]) {
            GameObject* s =
                world.instantiate(*Spoiler[static_cast<size_t>(i)], Vec3::zero(), Quat::identity());
            if (s) {
                s->transform().setParent(&mount->transform(), false);
                Cur.reset(s);
                fittedSpoiler_ = i;
            }
        }
    }

    // Outside the garage scene its labels and buttons are gone: nothing is shown or saved.
    if (!SpoilerTxtPrice || !SpoilerCoinPrice || !SpoilrBuy) return;
    showPart(spoilerShelf(), i);
}

void CustomStore::ConfirmSpoiler() {
    confirmPart(spoilerShelf());
}

void CustomStore::Backspoiler() {
    if (garage::entryOr(SpoilerLock, CS) == 0) SpoilerReset();
}

// Takes off whatever is fitted without asking who owns it, and leaves the saved keys untouched;
// the ownership test is in Backspoiler.
void CustomStore::SpoilerReset() {
    if (Cur) World::instance().destroy(Cur.get());
    Cur.reset();
    fittedSpoiler_ = -1;
}

void CustomStore::spoilerFirstCheck() {
    checkShelf(spoilerShelf());
}

void CustomStore::SpoilerBuyCoinChecker() {
    coinCheck(spoilerShelf());
}
