#pragma once
// The advertising SDK as the game sees it: initialise with the application key, request rewarded and
// interstitial video adverts for zone ids, show them by response id. Every callback arrives on the game
// thread between two frames, never inside one. The key and the zone ids are secrets of the build: no
// part of this layer writes them to the console.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

struct AdError {
    std::string message;
    const std::string& toString() const { return message; }
};

struct AdsInitCallbacks {
    std::function<void(const std::string& networkName)> success;
    std::function<void(const AdError& error)> failure;
};

struct AdRequestCallbacks {
    std::function<void(const std::string& responseId)> response;
    std::function<void(const std::string& message)> error;
};

struct RewardedShowCallbacks {
    std::function<void(const std::string& zoneId)> opened;
    std::function<void()> rewarded; // the advert was watched to its end
    std::function<void(const std::string& zoneId)> closed;
    std::function<void(const std::string& message)> error;
};

struct InterstitialShowCallbacks {
    std::function<void(const std::string& zoneId)> opened;
    std::function<void(const std::string& zoneId)> closed;
    std::function<void(const std::string& message)> error;
};

class AdsSdk {
  public:
    virtual ~AdsSdk() = default;

    virtual void initialize(const std::string& appKey, AdsInitCallbacks callbacks) = 0;
    virtual void setUserConsent(bool granted) = 0;
    virtual void requestRewardedVideo(const std::string& zoneId, AdRequestCallbacks callbacks) = 0;
    virtual void showRewardedVideo(const std::string& responseId, RewardedShowCallbacks callbacks) = 0;
    virtual void requestInterstitial(const std::string& zoneId, AdRequestCallbacks callbacks) = 0;
    virtual void showInterstitial(const std::string& responseId, InterstitialShowCallbacks callbacks) = 0;
    // Hands out the callbacks that are due at `nowSeconds` (unscaled time). The game loop calls it after
    // each frame.
    virtual void deliverCallbacks(double nowSeconds) = 0;

    // The SDK the game uses: the simulated network unless a test put another in its place.
    static AdsSdk& instance();
    // Null puts the simulated network back.
    static void setInstance(AdsSdk* sdk);
};

// 70 lowercase Latin letters.
bool isValidAdsAppKey(std::string_view key);
// 24 lowercase hexadecimal digits.
bool isValidAdsZoneId(std::string_view zoneId);

} // namespace engine
