/*
 * Drives the menu's adverts against a simulated network and checks what reaches the wallet, and
 * when. Set-up writes the settings and the wallet, then builds the scene; a test taps a button and
 * advances frames until the advert opens, ends and pays. The settings, the network, the log, the
 * wallet and the world are shared singletons, so set-up and tear-down reset state between tests.
 * Payments are read back from the preferences, which outlive the scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "garage/CustomStore.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/app/GameLoop.h"
#include "platform/app/Settings.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "progression/AdsManager.h"
#include "progression/FortuneWheelQuorl.h"

using namespace engine;

namespace {

// Seventy lowercase letters, the form the start accepts; the malformed-key test breaks it.
const std::string kKey(70, 'q');
const std::string kZone = "00112233445566778899aabb";
const std::string kZone2 = "ccddeeff0011223344556677";

// The menu's advert corner built in code: wallet, three buttons, the wheel and the controller.
class AdsManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        Settings::loadDefaults();
        Settings::set("ads_app_key", kKey);
        Settings::set("ads_zone_rewarded", kZone);
        Settings::set("ads_zone_interstitial", kZone2);
        // With a 2 s video this fixes the timeline used below: a tap opens the advert after 0.25 s
        // and rewards at 2.25 s.
        Settings::set("ads_sim_latency", "0.25");
        Settings::set("ads_sim_video_seconds", "2");
        SimulatedAdNetwork::instance().reset();
        engine::GameLoop::resetAll();
        prefs.open(":memory:");
        prefs.setFloat("Coin", 1000);
        // One below the cap of 15, so the first fuel advert fills the tank and a second shows that
        // the cap holds.
        prefs.setInt("Gas", 14);

        store = w.createObject("CustmizeTool")->addComponent<CustomStore>();
        coin = w.createObject("AdCoin")->addComponent<Button>();
        gas = w.createObject("AdGas")->addComponent<Button>();
        fortune = w.createObject("AdFortune")->addComponent<Button>();
        GameObject* wheelObject = w.createObject("FortuneWheel");
        animator = wheelObject->addComponent<Animator>();
        animator->parameters = {{"Fort", AnimatorParameterType::Int, 0}};
        wheel = wheelObject->addComponent<FortuneWheelQuorl>();
        wheel->Anim = animator;
        ads = w.createObject("AdsManager")->addComponent<AdsManager>();
        ads->Coin = coin;
        ads->Gas = gas;
        ads->Fortune = fortune;
        ads->fortuneWheelQuorl = wheel;
    }
    void TearDown() override {
        engine::GameLoop::resetAll();
        prefs.close();
        SimulatedAdNetwork::instance().reset();
    }
    // Time moves in whole frames at 60 per second, rounded to the nearest: 2.25 s is 135 frames.
    void run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i)
            GameLoop::frame(1.0 / 60.0);
    }
    // Boots the controller and lets the first rewarded request come back.
    void ready() {
        // Twice the simulated latency, so the response is in. A failed assertion here leaves just
        // this helper; the test body goes on.
        run(0.5);
        ASSERT_FALSE(ads->_responseId.empty());
    }
    float coins() const { return prefs.getFloat("Coin"); }

    World& w = World::instance();
    PrefsStore& prefs = PrefsStore::instance();
    CustomStore* store = nullptr;
    Button *coin = nullptr, *gas = nullptr, *fortune = nullptr;
    Animator* animator = nullptr;
    FortuneWheelQuorl* wheel = nullptr;
    AdsManager* ads = nullptr;
};

TEST_F(AdsManagerTest, StartInitialisesAndRequestsOneRewardedAdvert) {
    ready();
    EXPECT_TRUE(Log::contains("SimulatedNetwork Initialized Successfully."));
    EXPECT_TRUE(Log::contains("on response " + ads->_responseId));
    EXPECT_TRUE(SimulatedAdNetwork::instance().consent());
    EXPECT_EQ(SimulatedAdNetwork::instance().requestsMade(), 1);
}

TEST_F(AdsManagerTest, CoinAdvertPays100CoinsOneAndAHalfSecondsAfterTheReward) {
    ready();
    coin->click();
    run(2.25); // opened after 0.25 s, rewarded at 2.25 s
    EXPECT_TRUE(Log::contains("onOpenAd rewarded"));
    EXPECT_TRUE(Log::contains("onCloseAd rewarded"));
    // The payment falls due at 2.25 + 1.5 = 3.75 s. This stops at 3.65 s, and the next run reaches
    // 3.85 s.
    run(1.4);
    EXPECT_FLOAT_EQ(coins(), 1000);
    run(0.2);
    EXPECT_FLOAT_EQ(coins(), 1100);
    EXPECT_EQ(ads->check, "Coin");
    EXPECT_TRUE(coin->interactable);
}

TEST_F(AdsManagerTest, FuelAdvertPaysAtOnceUpToTheCap) {
    ready();
    gas->click();
    // Stops just short of the reward at 2.25 s; the next 0.1 s crosses it.
    run(2.2);
    EXPECT_EQ(prefs.getInt("Gas"), 14);
    run(0.1);
    EXPECT_EQ(prefs.getInt("Gas"), 15);
    gas->click();
    run(2.5);
    EXPECT_EQ(prefs.getInt("Gas"), 15);
    // both shows used the one response of the visit
    EXPECT_EQ(SimulatedAdNetwork::instance().lastShownResponse(), ads->_responseId);
    EXPECT_EQ(SimulatedAdNetwork::instance().requestsMade(), 1);
}

TEST_F(AdsManagerTest, WheelSpinPaysItsSectorAfterFiveAndAHalfSecondsOncePerVisit) {
    bool seen[3] = {false, false, false};
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        // The framework has already set the fixture up once and will tear it down once more after
        // the loop, so both must bear repeated calls. Each seed needs a fresh scene because a spin
        // disables the button.
        SetUp();
        Random::seed(seed);
        ready();
        fortune->click();
        run(2.3);
        // Asserted, not expected, because the value indexes the three-element array next.
        ASSERT_TRUE(wheel->a == 1 || wheel->a == 2);
        seen[wheel->a] = true;
        EXPECT_EQ(animator->getInteger("Fort"), wheel->a);
        EXPECT_FALSE(fortune->interactable);
        EXPECT_FLOAT_EQ(coins(), 1000);
        // The reward at 2.25 s plus 5.5 s makes 7.75 s: this ends at 7.7 s, before the payment,
        // and the next run ends at 7.9 s.
        run(5.4);
        EXPECT_FLOAT_EQ(coins(), 1000);
        run(0.2);
        EXPECT_FLOAT_EQ(coins(), wheel->a == 1 ? 1150 : 1050);
        // a disabled button ignores the next tap
        EXPECT_FALSE(fortune->click());
        TearDown();
    }
    // Six seeds are tried so that both paying sectors turn up.
    EXPECT_TRUE(seen[1] && seen[2]);
}

TEST_F(AdsManagerTest, ClosedEarlyOrFailedPaysNothingAndKeepsTheButtonUsable) {
    ready();
    for (AdOutcome outcome : {AdOutcome::Closed, AdOutcome::Error, AdOutcome::NoFill}) {
        SimulatedAdNetwork::instance().scriptNext(outcome);
        fortune->click();
        // Longer than the 7.75 s a successful spin takes to pay, so a payment started by mistake
        // would show in the coins below.
        run(8);
        EXPECT_TRUE(fortune->interactable);
    }
    // The two taps come with no frame between them, so each outcome is scripted just before the
    // tap it belongs to.
    SimulatedAdNetwork::instance().scriptNext(AdOutcome::Closed);
    coin->click();
    SimulatedAdNetwork::instance().scriptNext(AdOutcome::Error);
    gas->click();
    run(5);
    EXPECT_FLOAT_EQ(coins(), 1000);
    EXPECT_EQ(prefs.getInt("Gas"), 14);
    EXPECT_TRUE(Log::contains("onError the advert could not be played"));
    // Still the starting value: no failed advert set the wheel turning.
    EXPECT_EQ(animator->getInteger("Fort"), 0);
}

TEST_F(AdsManagerTest, LeavingTheSceneLosesPendingPaymentsWithoutHarm) {
    ready();
    coin->click();
    run(2.3); // rewarded, the 1.5 s wait has begun
    // Now one payment is waiting and another advert has been asked for when the scene goes.
    fortune->click();
    engine::GameLoop::resetAll();
    // Outlasts both the coin wait and a full wheel spin. The check after it reads the preferences,
    // not the old scene's components.
    run(10);
    EXPECT_FLOAT_EQ(coins(), 1000);
}

TEST_F(AdsManagerTest, InterstitialIsRequestedEveryThirtySecondsAndPaysNothing) {
    ready();
    // With the 0.5 s from ready this reaches 29.5 s. The next run passes 30 s and leaves time for
    // the 0.25 s latency.
    run(29);
    EXPECT_EQ(SimulatedAdNetwork::instance().requestsMade(), 1);
    run(1.5);
    EXPECT_EQ(SimulatedAdNetwork::instance().requestsMade(), 2);
    std::string first = ads->_responseId2;
    EXPECT_FALSE(first.empty());
    run(30);
    EXPECT_EQ(SimulatedAdNetwork::instance().requestsMade(), 3);
    // A later interstitial response replaces the earlier one.
    EXPECT_NE(ads->_responseId2, first);
    ads->ShowAni();
    run(3);
    EXPECT_TRUE(Log::contains("onOpenAd interstitial"));
    EXPECT_TRUE(Log::contains("onCloseAd interstitial"));
    EXPECT_FLOAT_EQ(coins(), 1000);
}

TEST_F(AdsManagerTest, MalformedKeyFailsTheStartQuietlyAndTheGameGoesOn) {
    // Still 70 characters long, so the capital letter is what makes it invalid.
    const std::string badKey = "Upper" + std::string(65, 'k');
    // Set before the first frame, so the controller starts with these values.
    ads->APP_KEY = badKey;
    ads->ZONE_ID = "00112233445566778899AABB";
    run(1);
    EXPECT_TRUE(Log::contains("the application key is not 70 lowercase letters"));
    EXPECT_TRUE(Log::contains("Error the advertising SDK is not initialised"));
    coin->click();
    run(3);
    EXPECT_TRUE(Log::contains("onError"));
    EXPECT_FLOAT_EQ(coins(), 1000);
    // Rejected values must stay out of the log. The zone is searched by its leading digits, which
    // match whatever the case of its letters.
    for (const auto& line : Log::lines()) {
        EXPECT_EQ(line.text.find(badKey), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("00112233445566778899"), std::string::npos) << line.text;
    }
}

TEST_F(AdsManagerTest, FortiethTapOfTheHiddenControlFillsTheWalletAndCompletesEveryLevel) {
    run(0.1);
    for (int i = 0; i < 39; ++i)
        ads->Ctegn();
    EXPECT_EQ(ads->j, 39);
    EXPECT_FLOAT_EQ(coins(), 1000);
    EXPECT_EQ(prefs.getString("Level1"), "");
    ads->Ctegn();
    EXPECT_EQ(ads->j, 0);
    EXPECT_FLOAT_EQ(coins(), 1000 + 999999);
    EXPECT_FLOAT_EQ(prefs.getFloat("Gem"), 99999);
    EXPECT_EQ(prefs.getInt("Gas"), 15);
    int complete = 0;
    for (const char* prefix : {"Level", "LevelTime"})
        for (int n = 0; n <= 60; ++n)
            complete += prefs.getString(prefix + std::to_string(n)) == "Complete";
    // Two prefixes with numbers 0 to 60 make 2 x 61 entries.
    EXPECT_EQ(complete, 122);
    // The counter went back to 0, so another full forty taps pay again. The total of 2000998 is
    // still exact in a float.
    for (int i = 0; i < 40; ++i)
        ads->Ctegn();
    EXPECT_FLOAT_EQ(coins(), 1000 + 2 * 999999.0f);
    ads->Add5000Coin(5000);
    EXPECT_FLOAT_EQ(coins(), 1000 + 2 * 999999.0f + 5000);
}

// Sectors 1 and 2 pay; the values on either side of them give nothing.
TEST(FortuneWheel, SectorCoins) {
    EXPECT_EQ(fortuneCoins(1), 150);
    EXPECT_EQ(fortuneCoins(2), 50);
    EXPECT_EQ(fortuneCoins(0), 0);
    EXPECT_EQ(fortuneCoins(3), 0);
}

} // namespace
