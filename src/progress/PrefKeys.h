#pragma once
// The saved-progress key space: the fixed global keys and the rules that build per-car and per-item keys.
// Keys are built in a small inline buffer, because the garage builds several of them every frame.
#include <cstddef>
#include <string>
#include <string_view>

namespace progress {

// Global keys.
inline constexpr std::string_view kFirstLogin = "firstlogin";
inline constexpr std::string_view kCoin = "Coin";
inline constexpr std::string_view kGem = "Gem";
inline constexpr std::string_view kGas = "Gas";
inline constexpr std::string_view kCarNum = "CarNum";
inline constexpr std::string_view kGarage = "Garage";
inline constexpr std::string_view kGameQuality = "GameQuality";
inline constexpr std::string_view kGameVolume = "GameVolume";
inline constexpr std::string_view kProfilePic = "ProfilePic";
inline constexpr std::string_view kProfileUser = "ProfileUser";
inline constexpr std::string_view kLvl = "lvl";
inline constexpr std::string_view kXp = "xp";
inline constexpr std::string_view kXpMax = "xpmax";
inline constexpr std::string_view kGameMode = "GameMode";
inline constexpr std::string_view kCurrentLevel = "CurrentLevel";
inline constexpr std::string_view kLevelTime = "LevelTime";
inline constexpr std::string_view kWeather = "Weather";
inline constexpr std::string_view kMobile = "mobile";
// Level-up payouts owed (an int count): raised at the level-up, lowered when its payout is made, so a
// payout cut short by leaving the menu is made at the next menu start.
inline constexpr std::string_view kPendingLevelPayout = "PendingLevelPayout";

// Stored words.
inline constexpr std::string_view kLoggedIn = "logedin";  // "firstlogin" once the first run finished
inline constexpr std::string_view kComplete = "Complete"; // a won level's completion key
// The first-run plate: the digits 1, 9, 2, the letter beh, the digits 3, 8.
inline constexpr std::string_view kDefaultPlate = "192\u0628"
                                                  "38";

// Suffixes of the per-car keys (car index first).
inline constexpr std::string_view kPelak = "Pelak";
inline constexpr std::string_view kLastSpoiler = "LastSpoiler";
inline constexpr std::string_view kLastRims = "LastRims";
inline constexpr std::string_view kSpoiler = "Spoiler";
inline constexpr std::string_view kRims = "Rims";
inline constexpr std::string_view kSpoilerLock = "SpoilerLock"; // followed by the item index
inline constexpr std::string_view kRimsLock = "RimsLock";       // followed by the item index
inline constexpr std::string_view kSusF = "SusF";
inline constexpr std::string_view kSusR = "SusR";
inline constexpr std::string_view kColorKind = "ColorKind";
inline constexpr std::string_view kMats = "Mats";
inline constexpr std::string_view kMats2 = "Mats2";
inline constexpr std::string_view kMats3 = "Mats3";
inline constexpr std::string_view kSticker = "Sticker";
inline constexpr std::string_view kMetalic = "_Metalic";
inline constexpr std::string_view kGloss = "_Gloss";
inline constexpr std::string_view kColorPackUnlocked = "ColorPackUnlocked";

// Words of the keys that put the car index last.
inline constexpr std::string_view kCarLock = "CarLock";
inline constexpr std::string_view kMaxSpeed = "maxspeed";
inline constexpr std::string_view kEngineTorque = "engineTorque";
inline constexpr std::string_view kSteerHelper = "steerHelper";

// Level completion keys put the level's name after one of these.
inline constexpr std::string_view kLevelPrefix = "Level";
inline constexpr std::string_view kLevelTimePrefix = "LevelTime";

// Values of "ColorKind".
inline constexpr std::string_view kGlossColor = "GlossColor";
inline constexpr std::string_view kMetalColor = "MetalColor";
inline constexpr std::string_view kFarselColor = "FarselColor";
inline constexpr std::string_view kStickerKind = "Sticker";

// A built key; converts to the string_view the store takes. Text longer than the buffer is cut (no key of
// the game comes near it).
class Key {
  public:
    static constexpr size_t kCapacity = 47;

    // Car index first: Key::car(3, kLastRims) is "3LastRims".
    static Key car(int carIndex, std::string_view suffix);
    // Car index, word, item index: Key::carItem(3, kRimsLock, 2) is "3RimsLock2".
    static Key carItem(int carIndex, std::string_view word, int item);
    // Word first: Key::wordCar(kCarLock, 4) is "CarLock4".
    static Key wordCar(std::string_view word, int carIndex);
    // A fixed prefix and a name: Key::named(kLevelPrefix, "12") is "Level12".
    static Key named(std::string_view prefix, std::string_view name);

    std::string_view view() const { return {buf_, len_}; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }

  private:
    Key() = default;
    void append(std::string_view s);
    void append(int n);

    char buf_[kCapacity + 1] = {};
    size_t len_ = 0;
};

} // namespace progress
