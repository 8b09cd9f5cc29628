#pragma once
// The menu's advert controller: three buttons each play a rewarded video (100 coins, 2 fuel, or a spin of
// the fortune wheel, paid only when the video was watched to its end), an interstitial is fetched every
// 30 seconds, and a hidden control fills the wallet and completes every level after 40 taps.
// The application key and zone ids come from the settings and are never written to the console.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class Button;
}
class CustomStore;
class FortuneWheelQuorl;

class AdsManager : public engine::Component {
  public:
    static constexpr float kCoinRewardDelay = 1.5f;     // seconds of game time after the reward
    static constexpr float kInterstitialPeriod = 30.0f; // seconds of game time between requests
    static constexpr int kCheatTaps = 40;

    std::string APP_KEY;
    std::string ZONE_ID;  // rewarded video
    std::string ZONE_ID2; // interstitial video
    std::string _responseId;
    std::string _responseId2;
    engine::Ref<engine::Button> Coin;
    engine::Ref<engine::Button> Gas;
    engine::Ref<engine::Button> Fortune;
    std::string check; // "Coin", "Gas" or "Fortune": the button pressed last
    engine::Ref<::CustomStore> CustomStore;
    engine::Ref<FortuneWheelQuorl> fortuneWheelQuorl;
    int j = 0;

    void awake() override;
    void start() override;

    void Request();
    void Show();
    void Detect();
    void Detect1();
    void Detect2();
    engine::Routine Adshower();
    engine::Routine AutoAdshower();
    void RequestAni();
    void ShowAni();
    void Add5000Coin(float i);
    void Ctegn();
    void CheatActice();

  private:
    void onRewarded();
    // What the console says in place of a zone id.
    std::string zoneName(const std::string& zoneId) const;
    ::CustomStore* wallet();
};
