/*
 * Stands in for an advertising network, with outcomes taken from a scripted queue or, when that is
 * empty, from the settings. Calls settle their outcome at once but only queue the callbacks with a
 * due time; deliverCallbacks later runs those that are due. A request that succeeds yields a
 * response id, which a show of the same kind must present. Until initialize has been called with a
 * well-formed key, requests and shows are refused.
 */
#include "platform/ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <cstdlib>

#include "platform/app/Settings.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {
namespace {
// Messages name what is wrong, never the key or the zone id themselves.
constexpr const char* kBadKey = "the application key is not 70 lowercase letters";
constexpr const char* kBadZone = "the zone id is not 24 lowercase hexadecimal digits";
constexpr const char* kNotInitialized = "the advertising SDK is not initialised";
constexpr const char* kNoFill = "no fill";
constexpr const char* kNothingLoaded = "no advert has been loaded";
constexpr const char* kUnknownResponse = "unknown response id";
constexpr const char* kPlaybackFailed = "the advert could not be played";

double numberSetting(std::string_view key, double fallback, double lo, double hi) {
    std::string text = Settings::get(key);
    if (text.empty()) return fallback;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The whole text must be a number, so "2s" falls back. The range test is negated as a whole so
    // that NaN, which strtod accepts, fails it too.
    if (end == text.c_str() || *end != '\0' || !(v >= lo && v <= hi)) {
        Log::warnOnce(key,
                      "ads: setting " + std::string(key) + " is not a number of seconds; using the default");
        return fallback;
    }
    return v;
}
} // namespace

std::optional<AdOutcome> parseAdOutcome(std::string_view name) {
    if (name == "rewarded") return AdOutcome::Rewarded;
    if (name == "closed") return AdOutcome::Closed;
    if (name == "error") return AdOutcome::Error;
    if (name == "nofill") return AdOutcome::NoFill;
    return std::nullopt;
}

SimulatedAdNetwork& SimulatedAdNetwork::instance() {
    static SimulatedAdNetwork network;
    return network;
}

// Queued callbacks are dropped without being called, and ids start again from 1, so an id from
// before the reset can come up a second time.
void SimulatedAdNetwork::reset() {
    init_ = Init::None;
    consent_ = false;
    scripted_.clear();
    pending_.clear();
    responses_.clear();
    requests_ = 0;
    nextResponse_ = 1;
    lastShown_.clear();
}

double SimulatedAdNetwork::now() const {
    return Time::unscaledTime();
}
double SimulatedAdNetwork::latency() const {
    return numberSetting("ads_sim_latency", 0.25, 0.0, 60.0);
}
double SimulatedAdNetwork::videoSeconds() const {
    return numberSetting("ads_sim_video_seconds", 2.0, 0.0, 600.0);
}

AdOutcome SimulatedAdNetwork::defaultOutcome() const {
    std::string name = Settings::get("ads_sim_outcome");
    if (name.empty()) return AdOutcome::Rewarded;
    if (auto o = parseAdOutcome(name)) return *o;
    Log::warnOnce("ads_sim_outcome",
                  "ads: setting ads_sim_outcome is not rewarded, closed, error or nofill; adverts play");
    return AdOutcome::Rewarded;
}

// order_ records the order of queueing, which decides between callbacks due at the same time.
void SimulatedAdNetwork::after(double seconds, std::function<void()> call) {
    pending_.push_back({now() + seconds, order_++, std::move(call)});
}

void SimulatedAdNetwork::initialize(const std::string& appKey, AdsInitCallbacks callbacks) {
    if (!isValidAdsAppKey(appKey)) {
        init_ = Init::Failed;
        // Even with no delay the failure goes through the queue, so it never arrives inside the
        // call to initialize.
        after(0, [cb = std::move(callbacks.failure)] {
            if (cb) cb(AdError{kBadKey});
        });
        return;
    }
    // Initialising again does not take a ready network back to pending.
    if (init_ != Init::Ready) init_ = Init::Pending;
    after(latency(), [this, cb = std::move(callbacks.success)] {
        init_ = Init::Ready;
        if (cb) cb(kNetworkName);
    });
}

void SimulatedAdNetwork::requestRewardedVideo(const std::string& zoneId, AdRequestCallbacks callbacks) {
    request(Kind::Rewarded, zoneId, std::move(callbacks));
}

void SimulatedAdNetwork::requestInterstitial(const std::string& zoneId, AdRequestCallbacks callbacks) {
    request(Kind::Interstitial, zoneId, std::move(callbacks));
}

void SimulatedAdNetwork::request(Kind kind, const std::string& zoneId, AdRequestCallbacks callbacks) {
    // Refused requests count as well.
    ++requests_;
    const char* refusal = nullptr;
    // A request made while the initialisation is still on its way is answered after it.
    if (init_ == Init::None || init_ == Init::Failed)
        refusal = kNotInitialized;
    else if (!isValidAdsZoneId(zoneId))
        refusal = kBadZone;
    else if (!scripted_.empty() && scripted_.front() == AdOutcome::NoFill) {
        // A request uses up a scripted outcome only if it is a no-fill; others wait for the show.
        // With error, nofill in the queue, the first request gets an id, its show fails, and the
        // next request finds no fill.
        scripted_.pop_front();
        refusal = kNoFill;
    } else if (scripted_.empty() && defaultOutcome() == AdOutcome::NoFill) {
        refusal = kNoFill;
    }
    if (refusal) {
        after(latency(), [cb = std::move(callbacks.error), refusal] {
            if (cb) cb(refusal);
        });
        return;
    }
    // Both kinds share one counter, so "rv-1" may be followed by "iv-2".
    std::string id = (kind == Kind::Rewarded ? "rv-" : "iv-") + std::to_string(nextResponse_++);
    responses_[id] = Response{kind, zoneId};
    after(latency(), [cb = std::move(callbacks.response), id] {
        if (cb) cb(id);
    });
}

// An empty result means the show may go ahead, and only then is zone filled in. As with requests,
// a pending initialisation is no obstacle.
std::string SimulatedAdNetwork::showRefusal(Kind kind, const std::string& responseId,
                                            std::string& zone) const {
    if (init_ == Init::None || init_ == Init::Failed) return kNotInitialized;
    if (responseId.empty()) return kNothingLoaded;
    auto it = responses_.find(responseId);
    if (it == responses_.end() || it->second.kind != kind) return kUnknownResponse;
    zone = it->second.zone;
    return {};
}

AdOutcome SimulatedAdNetwork::nextShowOutcome() {
    if (scripted_.empty()) return defaultOutcome();
    AdOutcome o = scripted_.front();
    scripted_.pop_front();
    return o;
}

void SimulatedAdNetwork::showRewardedVideo(const std::string& responseId, RewardedShowCallbacks callbacks) {
    show(Kind::Rewarded, responseId,
         {std::move(callbacks.opened), std::move(callbacks.rewarded), std::move(callbacks.closed),
          std::move(callbacks.error)});
}

void SimulatedAdNetwork::showInterstitial(const std::string& responseId,
                                          InterstitialShowCallbacks callbacks) {
    // The empty slot is the reward: show tests it before queueing, so an interstitial never gives
    // one.
    show(Kind::Interstitial, responseId,
         {std::move(callbacks.opened), {}, std::move(callbacks.closed), std::move(callbacks.error)});
}

void SimulatedAdNetwork::show(Kind kind, const std::string& responseId, RewardedShowCallbacks callbacks) {
    std::string zone;
    std::string refusal = showRefusal(kind, responseId, zone);
    // A refused show takes nothing from the script; the outcome waits for the next valid one.
    AdOutcome outcome = refusal.empty() ? nextShowOutcome() : AdOutcome::Error;
    if (refusal.empty()) lastShown_ = responseId;
    if (refusal.empty() && outcome == AdOutcome::Error) refusal = kPlaybackFailed;
    if (refusal.empty() && outcome == AdOutcome::NoFill) refusal = kNoFill;
    // Read once, so that all the times below agree. With a latency of 0.25 and a video of 2
    // seconds, the advert opens at 0.25 and closes at 2.25, or at 1.25 when closed halfway.
    double open = latency(), video = videoSeconds();
    if (!refusal.empty()) {
        after(open, [cb = std::move(callbacks.error), refusal] {
            if (cb) cb(refusal);
        });
        return;
    }
    after(open, [cb = std::move(callbacks.opened), zone] {
        if (cb) cb(zone);
    });
    // Watched to the end: the reward (a rewarded video's), then the close; closed halfway: the close alone.
    const bool watched = outcome == AdOutcome::Rewarded;
    // Queued before the close with the same due time, so the order number puts the reward first.
    if (watched && callbacks.rewarded) after(open + video, [cb = std::move(callbacks.rewarded)] { cb(); });
    after(watched ? open + video : open + video / 2, [cb = std::move(callbacks.closed), zone] {
        if (cb) cb(zone);
    });
}

void SimulatedAdNetwork::deliverCallbacks(double nowSeconds) {
    if (pending_.empty()) return;
    // Callbacks may ask for more (a request from a close handler); those wait for the next delivery.
    due_.clear();
    // Closes the gaps in place: w counts the entries kept, which move forward in their old order,
    // and one already in its place is not moved onto itself.
    size_t w = 0;
    for (size_t r = 0; r < pending_.size(); ++r) {
        // The small margin keeps rounding in the added times from holding a callback back for
        // another frame.
        if (pending_[r].due <= nowSeconds + 1e-9)
            due_.push_back(std::move(pending_[r]));
        else if (w++ != r)
            pending_[w - 1] = std::move(pending_[r]);
    }
    pending_.resize(w);
    // Delays differ, so a callback queued later can be due earlier.
    std::sort(due_.begin(), due_.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& p : due_)
        p.call();
    due_.clear();
}

} // namespace engine
