/*
 * Runs the simulated ad network inside real game frames and checks which callbacks it makes, in
 * what order and when. Each callback appends a line to a shared journal, and a test compares the
 * whole journal, so a missing, extra or reordered callback fails. The usual path is to initialise,
 * request an advert, keep the response id it delivers, then show that id; frames must run after
 * each step because results come later. The key and zone format checks stand apart and need no
 * network.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/app/GameLoop.h"
#include "platform/app/Settings.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

using namespace engine;

namespace {

// Both kinds of id have a fixed form: a key is 70 lowercase letters, a zone 24 lowercase
// hexadecimal digits. The two zones differ so that the journal shows which one a callback was for.
const std::string kKey(70, 'k');
const std::string kZone = "0123456789abcdef01234567";
const std::string kZone2 = "fedcba987654321001234567";

class SimulatedAdNetworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        Settings::loadDefaults();
        // The waits in the tests are chosen around these two values: a quarter of a second before
        // an answer and two seconds of video.
        Settings::set("ads_sim_latency", "0.25");
        Settings::set("ads_sim_video_seconds", "2");
        engine::GameLoop::resetAll();
        net.reset();
    }
    // The network is a singleton that outlives the fixture, while the callbacks handed to it
    // capture the fixture, so it is reset before the journal goes away.
    void TearDown() override { net.reset(); }
    // Whole frames through the game loop, so callbacks come between frames as in the game.
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so a product just under 12 for 0.2 seconds
        // still gives 12 frames and not 11.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i)
            GameLoop::frame(1.0 / 60.0);
    }
    void initialise() {
        net.initialize(kKey,
                       {[this](const std::string& name) { journal.push_back("init " + name); },
                        [this](const AdError& e) { journal.push_back("init failed " + e.toString()); }});
    }
    // The id is written when the response arrives, frames after the request, so the string pointed
    // to must live until then. On an error it is left untouched.
    AdRequestCallbacks requestCallbacks(std::string* id) {
        return {[this, id](const std::string& r) {
                    *id = r;
                    journal.push_back("response");
                },
                [this](const std::string& m) { journal.push_back("request error " + m); }};
    }
    RewardedShowCallbacks showCallbacks() {
        return {[this](const std::string& z) { journal.push_back("opened " + z); },
                [this] { journal.push_back("rewarded"); },
                [this](const std::string& z) { journal.push_back("closed " + z); },
                [this](const std::string& m) { journal.push_back("show error " + m); }};
    }
    SimulatedAdNetwork& net = SimulatedAdNetwork::instance();
    std::vector<std::string> journal;
};

TEST(AdsIds, KeysAndZonesMustHaveTheirForms) {
    EXPECT_TRUE(isValidAdsAppKey(std::string(70, 'a')));
    EXPECT_FALSE(isValidAdsAppKey(std::string(69, 'a')));
    EXPECT_FALSE(isValidAdsAppKey(std::string(71, 'a')));
    // The length is right at 70 here and in the next check, so only the capital or the digit can
    // be the cause of the refusal.
    EXPECT_FALSE(isValidAdsAppKey(std::string(69, 'a') + "A"));
    EXPECT_FALSE(isValidAdsAppKey(std::string(69, 'a') + "1"));
    EXPECT_FALSE(isValidAdsAppKey(""));
    EXPECT_TRUE(isValidAdsZoneId(kZone));
    EXPECT_FALSE(isValidAdsZoneId("0123456789ABCDEF01234567"));
    EXPECT_FALSE(isValidAdsZoneId("0123456789abcdeg01234567"));
    EXPECT_FALSE(isValidAdsZoneId(kZone.substr(1)));
    EXPECT_FALSE(isValidAdsZoneId(kZone + "0"));
}

TEST_F(SimulatedAdNetworkTest, CallbacksArriveBetweenFramesAfterTheLatency) {
    initialise();
    std::string id;
    // The request does not wait for initialisation to report back. It is accepted all the same,
    // and the journal below has the initialisation first.
    net.requestRewardedVideo(kZone, requestCallbacks(&id));
    EXPECT_TRUE(journal.empty()); // never from inside the call
    // 12 frames are 0.2 seconds, short of the 0.25 latency; the next 6 bring the total to 0.3 and
    // both answers are in.
    run(0.2);
    EXPECT_TRUE(journal.empty());
    run(0.1);
    ASSERT_EQ(journal, (std::vector<std::string>{"init SimulatedNetwork", "response"}));
    EXPECT_TRUE(net.initialized());
    EXPECT_FALSE(id.empty());
}

TEST_F(SimulatedAdNetworkTest, WatchedAdvertRewardsAtTheEndAndTheSameResponseShowsAgain) {
    initialise();
    std::string id;
    net.requestRewardedVideo(kZone, requestCallbacks(&id));
    run(0.5);
    journal.clear();
    net.showRewardedVideo(id, showCallbacks());
    // Half a second in, the two-second video is still playing, so the reward must not have come
    // yet. The next two seconds take it past its end.
    run(0.5);
    EXPECT_EQ(journal, (std::vector<std::string>{"opened " + kZone}));
    run(2.0);
    EXPECT_EQ(journal, (std::vector<std::string>{"opened " + kZone, "rewarded", "closed " + kZone}));
    journal.clear();
    net.showRewardedVideo(id, showCallbacks());
    run(2.5);
    EXPECT_EQ(journal, (std::vector<std::string>{"opened " + kZone, "rewarded", "closed " + kZone}));
    EXPECT_EQ(net.lastShownResponse(), id);
}

TEST_F(SimulatedAdNetworkTest, ScriptedOutcomesOneAdvertAtATime) {
    initialise();
    std::string id;
    net.requestRewardedVideo(kZone, requestCallbacks(&id));
    run(0.5);
    struct Case {
        AdOutcome outcome;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {AdOutcome::Closed, {"opened " + kZone, "closed " + kZone}},
        {AdOutcome::Error, {"show error the advert could not be played"}},
        {AdOutcome::NoFill, {"show error no fill"}},
        {AdOutcome::Rewarded, {"opened " + kZone, "rewarded", "closed " + kZone}},
    };
    for (const auto& c : cases) {
        journal.clear();
        // A scripted outcome serves one show and is then used up. All four rows show the same id,
        // so an advert that failed or was closed early does not spend the response.
        net.scriptNext(c.outcome);
        net.showRewardedVideo(id, showCallbacks());
        run(3);
        EXPECT_EQ(journal, c.heard) << static_cast<int>(c.outcome);
    }
    // with the script used up the settings decide
    Settings::set("ads_sim_outcome", "closed");
    journal.clear();
    net.showRewardedVideo(id, showCallbacks());
    run(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"opened " + kZone, "closed " + kZone}));
}

TEST_F(SimulatedAdNetworkTest, RequestsAndShowsThatCannotGoAheadReportAnError) {
    std::string id;
    // before any initialisation
    net.requestRewardedVideo(kZone, requestCallbacks(&id));
    run(0.5);
    EXPECT_EQ(journal, (std::vector<std::string>{"request error the advertising SDK is not initialised"}));
    journal.clear();
    initialise();
    net.requestRewardedVideo("not-a-zone", requestCallbacks(&id));
    // The script is taken by the interstitial request that follows, since a request can find no
    // advert just as a show can. The two shows after it fail for their own reasons, an empty id
    // and one never handed out.
    net.scriptNext(AdOutcome::NoFill);
    net.requestInterstitial(kZone2, requestCallbacks(&id));
    net.showRewardedVideo("", showCallbacks());
    net.showRewardedVideo("rv-999", showCallbacks());
    run(0.5);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"init SimulatedNetwork",
                                        "request error the zone id is not 24 lowercase hexadecimal digits",
                                        "request error no fill", "show error no advert has been loaded",
                                        "show error unknown response id"}));
    // No request succeeded, so no callback ever wrote an id.
    EXPECT_TRUE(id.empty());
}

TEST_F(SimulatedAdNetworkTest, MalformedKeyFailsTheInitialisationWithoutSayingTheKey) {
    // The 9 characters in front and 61 after make 70, so the length passes and the capitals and
    // hyphens are what is wrong.
    const std::string bad = "Some-Key-" + std::string(61, 'x');
    net.initialize(bad, {[this](const std::string&) { journal.push_back("init"); },
                         [this](const AdError& e) { journal.push_back(e.toString()); }});
    run(0.1);
    ASSERT_EQ(journal, (std::vector<std::string>{"the application key is not 70 lowercase letters"}));
    EXPECT_FALSE(net.initialized());
    // The log was cleared in SetUp, so these are this test's own lines, and none may contain the
    // key.
    for (const auto& line : Log::lines())
        EXPECT_EQ(line.text.find(bad), std::string::npos);
}

TEST_F(SimulatedAdNetworkTest, InterstitialPaysNothingAndClosesAfterTheVideo) {
    initialise();
    std::string id;
    net.requestInterstitial(kZone2, requestCallbacks(&id));
    run(0.5);
    journal.clear();
    net.showInterstitial(id, {[this](const std::string& z) { journal.push_back("opened " + z); },
                              [this](const std::string& z) { journal.push_back("closed " + z); },
                              [this](const std::string& m) { journal.push_back("error " + m); }});
    run(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"opened " + kZone2, "closed " + kZone2}));
    // a rewarded response is not an interstitial one
    journal.clear();
    std::string rewarded;
    net.requestRewardedVideo(kZone, requestCallbacks(&rewarded));
    run(0.5);
    // The id is a real one but belongs to a rewarded advert, so it is unknown to the interstitial
    // call. Opened and closed can be null because this path only reports the error.
    net.showInterstitial(
        rewarded, {nullptr, nullptr, [this](const std::string& m) { journal.push_back("error " + m); }});
    run(0.5);
    EXPECT_EQ(journal, (std::vector<std::string>{"response", "error unknown response id"}));
}

} // namespace
