#pragma once
// An advertising network without a network: answers come after a short latency of unscaled time, and
// whether an advert fills, is watched to its end, is closed early or fails is chosen by the settings
// ("ads_sim_outcome", "ads_sim_latency", "ads_sim_video_seconds") and, one advert at a time, by the
// runner's `ad next rewarded|closed|error|nofill`.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ads/AdsSdk.h"

namespace engine {

enum class AdOutcome { Rewarded, Closed, Error, NoFill };

std::optional<AdOutcome> parseAdOutcome(std::string_view name);

class SimulatedAdNetwork : public AdsSdk {
  public:
    static constexpr const char* kNetworkName = "SimulatedNetwork";

    static SimulatedAdNetwork& instance();

    void initialize(const std::string& appKey, AdsInitCallbacks callbacks) override;
    void setUserConsent(bool granted) override { consent_ = granted; }
    void requestRewardedVideo(const std::string& zoneId, AdRequestCallbacks callbacks) override;
    void showRewardedVideo(const std::string& responseId, RewardedShowCallbacks callbacks) override;
    void requestInterstitial(const std::string& zoneId, AdRequestCallbacks callbacks) override;
    void showInterstitial(const std::string& responseId, InterstitialShowCallbacks callbacks) override;
    void deliverCallbacks(double nowSeconds) override;

    // The outcome of the next advert: a show takes any outcome, a request only "nofill".
    void scriptNext(AdOutcome outcome) { scripted_.push_back(outcome); }
    // Forgets every pending callback, scripted outcome, response and the initialisation (tests).
    void reset();

    bool consent() const { return consent_; }
    bool initialized() const { return init_ == Init::Ready; }
    size_t pendingCallbacks() const { return pending_.size(); }
    int requestsMade() const { return requests_; }
    const std::string& lastShownResponse() const { return lastShown_; }

  private:
    enum class Init { None, Pending, Ready, Failed };
    enum class Kind { Rewarded, Interstitial };
    struct Pending {
        double due;
        uint64_t order;
        std::function<void()> call;
    };
    void after(double seconds, std::function<void()> call);
    void request(Kind kind, const std::string& zoneId, AdRequestCallbacks callbacks);
    // Why a show of `responseId` cannot go ahead, or "" when it can; the zone it belongs to in `zone`.
    std::string showRefusal(Kind kind, const std::string& responseId, std::string& zone) const;
    AdOutcome nextShowOutcome();
    // The one show path: an interstitial is a rewarded video without the reward.
    void show(Kind kind, const std::string& responseId, RewardedShowCallbacks callbacks);
    double now() const;
    double latency() const;
    double videoSeconds() const;
    AdOutcome defaultOutcome() const;

    Init init_ = Init::None;
    bool consent_ = false;
    std::deque<AdOutcome> scripted_;
    std::vector<Pending> pending_;
    std::vector<Pending> due_; // reused between deliveries
    struct Response {
        Kind kind;
        std::string zone;
    };
    std::unordered_map<std::string, Response> responses_;
    uint64_t order_ = 0;
    int requests_ = 0;
    int nextResponse_ = 1;
    std::string lastShown_;
};

} // namespace engine
