/*
 * Gives the game one way to its advertising SDK and checks the form of keys and zone ids. A hook
 * between frames asks for the current SDK each time, so a replacement gets its deliveries as soon
 * as it is set.
 */
#include "platform/ads/AdsSdk.h"

#include <algorithm>

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Time.h"

namespace engine {
namespace {
// Not owned: the object must live until another or null is set.
AdsSdk* replacement = nullptr;

const bool hooked = [] {
    GameLoop::addBetweenFrames([] { AdsSdk::instance().deliverCallbacks(Time::unscaledTime()); });
    return true;
}();
} // namespace

AdsSdk& AdsSdk::instance() {
    return replacement ? *replacement : SimulatedAdNetwork::instance();
}

void AdsSdk::setInstance(AdsSdk* sdk) {
    replacement = sdk;
}

bool isValidAdsAppKey(std::string_view key) {
    return key.size() == 70 &&
           std::all_of(key.begin(), key.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool isValidAdsZoneId(std::string_view zoneId) {
    return zoneId.size() == 24 && std::all_of(zoneId.begin(), zoneId.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

} // namespace engine
