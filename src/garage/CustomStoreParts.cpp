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

void setRendererEnabled(GameObject& o, bool enabled) {
    if (auto* r = o.getComponent<MeshRenderer>()) r->setEnabled(enabled);
}

// Label, coin icon and buy button of the item on show: its price with the icon, or the installed mark.
void showPrice(const Ref<Text>& label, const Ref<GameObject>& coinIcon, Button* buy, float balance, int price,
               int owned) {
    bool installed = owned == 1;
    if (label)
        progress::assignText(label->text, installed ? garage::kInstalledMark : NumberText::of(price).view());
    if (coinIcon) coinIcon->setActive(!installed);
    garage::applyBuyRule(buy, balance, price, owned);
    if (installed && buy) buy->interactable = false;
}
} // namespace

// ------------------------------------------------------------------ rims

void CustomStore::RimsBuy(int i) {
    i = garage::indexOrDefault(i, Rims.size(), "Rim set");
    CS = i;
    World& world = World::instance();
    Tyres.resize(4);
    CurR.resize(4);
    for (size_t w = 0; w < 4; ++w)
        Tyres[w].reset(world.find(kTyreNames[w]));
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
                tyre->transform().setLocalScale({s, s, s});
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
            tyre->transform().setLocalScale(Vec3::one());
            for (Transform* child : tyre->transform().children())
                child->gameObject().setActive(true);
            if (CurR[w]) world.destroy(CurR[w].get());
            CurR[w].reset();
            fittedRims_[w] = -1;
        }
    }

    // In a drive scene the garage's re-dressing still fits rims, but shows and saves nothing.
    if (world.activeSceneName() != garage::kMenuScene) return;
    const int price = garage::entryOr(RimsPrice, i);
    const int owned = garage::entryOr(RimsLock, i);
    showPrice(RimsTxtPrice, RimsCoinPrice, RimBuy.get(), Coin, price, owned);
    if (owned == 1) {
        prefs().setInt(Key::car(car, progress::kRims), CS);
        LastRims = i;
        prefs().setInt(Key::car(car, progress::kLastRims), i);
    }
}

void CustomStore::ConfirmRims() {
    CS = garage::indexOrDefault(CS, Rims.size(), "Rim set");
    const int car = carIndex();
    CoinSaver(Coin - static_cast<float>(garage::entryOr(RimsPrice, CS)));
    prefs().setInt(Key::car(car, progress::kRims), CS);
    if (RimsLock.size() < Rims.size()) RimsLock.resize(Rims.size());
    if (static_cast<size_t>(CS) < RimsLock.size()) RimsLock[static_cast<size_t>(CS)] = 1;
    prefs().setInt(Key::carItem(car, progress::kRimsLock, CS), 1);
    if (RimsTxtPrice) progress::assignText(RimsTxtPrice->text, garage::kInstalledMark);
    if (RimBuy) RimBuy->interactable = false;
    if (RimsCoinPrice) RimsCoinPrice->setActive(false);
    LastRims = CS;
    prefs().setInt(Key::car(car, progress::kLastRims), CS);
}

void CustomStore::BackRims() {
    if (garage::entryOr(RimsLock, CS) != 0) return;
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
    const int car = carIndex();
    RimsLock.assign(Rims.size(), 0);
    for (size_t j = 0; j < Rims.size(); ++j) {
        RimsLock[j] = prefs().getInt(Key::carItem(car, progress::kRimsLock, static_cast<int>(j)));
        garage::applyBuyRule(RimBuy.get(), Coin, garage::entryOr(RimsPrice, static_cast<int>(j)),
                             RimsLock[j]);
        if (RimsLock[j] == 1) {
            prefs().setInt(Key::car(car, progress::kRims), CS);
            if (RimsTxtPrice) progress::assignText(RimsTxtPrice->text, garage::kInstalledMark);
            if (RimBuy) RimBuy->interactable = false;
            if (RimsCoinPrice) RimsCoinPrice->setActive(false);
        }
    }
}

void CustomStore::RimBuyCoinChecker() {
    if (!RimBuy || RimBuy->interactable) return;
    if (RimsTxtPrice && RimsTxtPrice->text == garage::kInstalledMark) return;
    LowCoinFunc();
}

// ------------------------------------------------------------------ spoilers

void CustomStore::SpoilerBuy(int i) {
    i = garage::indexOrDefault(i, Spoiler.size(), "Spoiler");
    CS = i;
    World& world = World::instance();
    GameObject* mount = world.find("SpoilerPoint");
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
    const int car = carIndex();
    const int owned = garage::entryOr(SpoilerLock, i);
    showPrice(SpoilerTxtPrice, SpoilerCoinPrice, SpoilrBuy.get(), Coin, garage::entryOr(SpoilerPrice, i),
              owned);
    if (owned == 1) {
        prefs().setInt(Key::car(car, progress::kSpoiler), CS);
        LastSpoiler = i;
        prefs().setInt(Key::car(car, progress::kLastSpoiler), i);
    }
}

void CustomStore::ConfirmSpoiler() {
    CS = garage::indexOrDefault(CS, Spoiler.size(), "Spoiler");
    const int car = carIndex();
    CoinSaver(Coin - static_cast<float>(garage::entryOr(SpoilerPrice, CS)));
    prefs().setInt(Key::car(car, progress::kSpoiler), CS);
    if (SpoilerLock.size() < Spoiler.size()) SpoilerLock.resize(Spoiler.size());
    if (static_cast<size_t>(CS) < SpoilerLock.size()) SpoilerLock[static_cast<size_t>(CS)] = 1;
    prefs().setInt(Key::carItem(car, progress::kSpoilerLock, CS), 1);
    if (SpoilerTxtPrice) progress::assignText(SpoilerTxtPrice->text, garage::kInstalledMark);
    if (SpoilrBuy) SpoilrBuy->interactable = false;
    if (SpoilerCoinPrice) SpoilerCoinPrice->setActive(false);
    LastSpoiler = CS;
    prefs().setInt(Key::car(car, progress::kLastSpoiler), CS);
}

void CustomStore::Backspoiler() {
    if (garage::entryOr(SpoilerLock, CS) == 0) SpoilerReset();
}

void CustomStore::SpoilerReset() {
    if (Cur) World::instance().destroy(Cur.get());
    Cur.reset();
    fittedSpoiler_ = -1;
}

void CustomStore::spoilerFirstCheck() {
    const int car = carIndex();
    SpoilerLock.assign(Spoiler.size(), 0);
    for (size_t j = 0; j < Spoiler.size(); ++j) {
        SpoilerLock[j] = prefs().getInt(Key::carItem(car, progress::kSpoilerLock, static_cast<int>(j)));
        garage::applyBuyRule(SpoilrBuy.get(), Coin, garage::entryOr(SpoilerPrice, static_cast<int>(j)),
                             SpoilerLock[j]);
        if (SpoilerLock[j] == 1) {
            prefs().setInt(Key::car(car, progress::kSpoiler), CS);
            if (SpoilerTxtPrice) progress::assignText(SpoilerTxtPrice->text, garage::kInstalledMark);
            if (SpoilrBuy) SpoilrBuy->interactable = false;
            if (SpoilerCoinPrice) SpoilerCoinPrice->setActive(false);
        }
    }
}

void CustomStore::SpoilerBuyCoinChecker() {
    if (!SpoilrBuy || SpoilrBuy->interactable) return;
    if (SpoilerTxtPrice && SpoilerTxtPrice->text == garage::kInstalledMark) return;
    LowCoinFunc();
}
