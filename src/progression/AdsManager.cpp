/*
 * Ties three menu buttons to rewarded videos and fetches interstitials on a timer. start() binds
 * the buttons and requests a video, whose response id arrives later by callback and is what Show()
 * plays. A press notes its reward in check, and the reward callback reads it back to pay through
 * the wallet or start the wheel. Interstitials keep their own zone and response id, so the two
 * kinds never overwrite each other.
 */
#include "progression/AdsManager.h"

#include "garage/CustomStore.h"
#include "platform/ads/AdsSdk.h"
#include "platform/app/Settings.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "progression/FortuneWheelQuorl.h"

using namespace engine;

void AdsManager::awake() {
    // Read in awake() because start() already passes the key to the SDK and requests a video with
    // ZONE_ID.
    APP_KEY = Settings::get("ads_app_key");
    ZONE_ID = Settings::get("ads_zone_rewarded");
    ZONE_ID2 = Settings::get("ads_zone_interstitial");
}

void AdsManager::start() {
    // A wallet already set is kept; otherwise it is looked up by object name, which must match
    // this exact spelling. The type needs the leading :: because the member CustomStore hides the
    // class of the same name.
    if (!CustomStore)
        if (GameObject* tool = World::instance().find("CustmizeTool"))
            CustomStore.reset(tool->getComponent<::CustomStore>());
    AdsSdk& sdk = AdsSdk::instance();
    sdk.initialize(APP_KEY,
                   {[](const std::string& network) { Log::debug(network + " Initialized Successfully."); },
                    [](const AdError& error) { Log::error(error.toString()); }});
    sdk.setUserConsent(true);
    // The callbacks capture a Ref and test it at each call, since they may run after this
    // component has gone.
    Ref<AdsManager> me(this);
    auto bind = [me](Button* button, void (AdsManager::*handler)()) {
        if (button)
            button->onClick.addListener([me, handler](const Value&) {
                if (me) (me.get()->*handler)();
            });
    };
    bind(Coin.get(), &AdsManager::Detect);
    bind(Gas.get(), &AdsManager::Detect1);
    bind(Fortune.get(), &AdsManager::Detect2);
    startRoutine(AutoAdshower());
    Request();
}

// _responseId changes only when the response arrives; an error is logged and leaves the previous
// id in place.
void AdsManager::Request() {
    Ref<AdsManager> me(this);
    AdsSdk::instance().requestRewardedVideo(
        ZONE_ID, {[me](const std::string& id) {
                      Log::debug("on response " + id);
                      if (me) me->_responseId = id;
                  },
                  [](const std::string& message) { Log::warning("Error " + message); }});
}

// Payment hangs on the reward callback alone: opening, closing and errors only write to the log.
void AdsManager::Show() {
    Ref<AdsManager> me(this);
    AdsSdk::instance().showRewardedVideo(
        _responseId,
        {[me](const std::string& zone) { Log::debug("onOpenAd " + (me ? me->zoneName(zone) : zone)); },
         [me] {
             if (me) me->onRewarded();
         },
         [me](const std::string& zone) { Log::debug("onCloseAd " + (me ? me->zoneName(zone) : zone)); },
         [](const std::string& message) { Log::warning("onError " + message); }});
}

void AdsManager::Detect() {
    // Set before Show(), because the reward callback names no reward and onRewarded() has only
    // check to go by.
    check = "Coin";
    Show();
}

void AdsManager::Detect1() {
    check = "Gas";
    Show();
}

void AdsManager::Detect2() {
    check = "Fortune";
    Show();
}

// Coins are paid after a delay, fuel at once. A check that matches none of the three words pays
// nothing.
void AdsManager::onRewarded() {
    if (check == "Coin") {
        startRoutine(Adshower());
    } else if (check == "Gas") {
        if (auto* w = wallet()) w->GasInc(2);
    } else if (check == "Fortune") {
        // The wheel draws the outcome and pays later from its own routine, through its own wallet
        // reference.
        if (fortuneWheelQuorl)
            fortuneWheelQuorl->StFort();
        else
            Log::warning("AdsManager: no fortune wheel; the spin is lost");
        // One rewarded spin per visit of the menu.
        if (Fortune) Fortune->interactable = false;
    }
}

Routine AdsManager::Adshower() {
    co_await wait(kCoinRewardDelay);
    // The wallet is fetched after the wait, so one that went missing meanwhile is reported instead
    // of used.
    if (auto* w = wallet()) w->CoinInc(100);
}

Routine AdsManager::AutoAdshower() {
    while (true) {
        // Waiting first puts the first request 30 seconds after start(). The wait also hands
        // control back on each pass; without it the loop would never yield.
        co_await wait(kInterstitialPeriod);
        RequestAni();
    }
}

// Only fetches: each response replaces _responseId2, and showing it is left to ShowAni().
void AdsManager::RequestAni() {
    Ref<AdsManager> me(this);
    AdsSdk::instance().requestInterstitial(
        ZONE_ID2, {[me](const std::string& id) {
                       Log::debug("on response " + id);
                       if (me) me->_responseId2 = id;
                   },
                   [](const std::string& message) { Log::warning("Error " + message); }});
}

void AdsManager::ShowAni() {
    Ref<AdsManager> me(this);
    AdsSdk::instance().showInterstitial(
        _responseId2,
        {[me](const std::string& zone) { Log::debug("onOpenAd " + (me ? me->zoneName(zone) : zone)); },
         [me](const std::string& zone) { Log::debug("onCloseAd " + (me ? me->zoneName(zone) : zone)); },
         [](const std::string& message) { Log::warning("onError " + message); }});
}

void AdsManager::Add5000Coin(float i) {
    if (auto* w = wallet()) w->CoinInc(i);
}

// The count returns to 0 after firing, so another 40 calls are needed to fire again.
void AdsManager::Ctegn() {
    ++j;
    if (j >= kCheatTaps) {
        CheatActice();
        j = 0;
    }
}

void AdsManager::CheatActice() {
    // Without a wallet the gains are skipped, but the levels below are still marked complete.
    if (auto* w = wallet()) {
        w->CoinInc(999999);
        w->GemInc(99999);
        w->GasInc(500);
    }
    auto& prefs = PrefsStore::instance();
    // The bound is inclusive: 61 levels, from "Level0" to "Level60", each with a "LevelTime" twin.
    // These literals must stay equal to kLevelPrefix, kLevelTimePrefix and kComplete in
    // PrefKeys.h.
    for (int n = 0; n <= 60; ++n) {
        prefs.setString("Level" + std::to_string(n), "Complete");
        prefs.setString("LevelTime" + std::to_string(n), "Complete");
    }
}

std::string AdsManager::zoneName(const std::string& zoneId) const {
    // The empty test stops an empty id from matching a zone that was never set.
    if (!zoneId.empty() && zoneId == ZONE_ID) return "rewarded";
    if (!zoneId.empty() && zoneId == ZONE_ID2) return "interstitial";
    return "zone";
}

// May return null, so callers test the result; the warning appears once however many rewards are
// missed.
CustomStore* AdsManager::wallet() {
    if (!CustomStore) Log::warnOnce("AdsManager.CustomStore", "AdsManager: no wallet; rewards are lost");
    return CustomStore.get();
}

namespace {
// The key and the zone ids read back masked, so that no `print` or dump shows them.
std::string masked(const std::string& secret) {
    // An empty value stays empty, so a dump still tells an unset id from a hidden one.
    return secret.empty() ? "" : "(hidden)";
}

// The key and zone ids are properties rather than plain fields so that reads go through masked(),
// while writes store the real text.
const ComponentRegistrar<AdsManager> reg("AdsManager", [](auto& t) {
    t.property(
        "APP_KEY", [](AdsManager& m) { return masked(m.APP_KEY); },
        [](AdsManager& m, const Value& v) { return m.APP_KEY = v.toString(), true; });
    t.property(
        "ZONE_ID", [](AdsManager& m) { return masked(m.ZONE_ID); },
        [](AdsManager& m, const Value& v) { return m.ZONE_ID = v.toString(), true; });
    t.property(
        "ZONE_ID2", [](AdsManager& m) { return masked(m.ZONE_ID2); },
        [](AdsManager& m, const Value& v) { return m.ZONE_ID2 = v.toString(), true; });
    t.field("_responseId", &AdsManager::_responseId);
    t.field("_responseId2", &AdsManager::_responseId2);
    t.field("Coin", &AdsManager::Coin);
    t.field("Gas", &AdsManager::Gas);
    t.field("Fortune", &AdsManager::Fortune);
    t.field("check", &AdsManager::check);
    t.field("CustomStore", &AdsManager::CustomStore);
    t.field("fortuneWheelQuorl", &AdsManager::fortuneWheelQuorl);
    t.field("j", &AdsManager::j);
    t.method("Request", &AdsManager::Request);
    t.method("Show", &AdsManager::Show);
    t.method("Detect", &AdsManager::Detect);
    t.method("Detect1", &AdsManager::Detect1);
    t.method("Detect2", &AdsManager::Detect2);
    t.method("RequestAni", &AdsManager::RequestAni);
    t.method("ShowAni", &AdsManager::ShowAni);
    t.method("Add5000Coin", &AdsManager::Add5000Coin);
    t.method("Ctegn", &AdsManager::Ctegn);
    t.method("CheatActice", &AdsManager::CheatActice);
});
} // namespace
