// The game's facts for the engine: its first and menu scenes and the defaults of its settings.
#include "platform/app/GameManifest.h"

namespace {

const bool described = [] {
    auto& game = engine::gameManifest();
    game.firstScene = "Intro";
    game.menuScene = "Menu";
    game.settingDefaults = {
        {"prefs_path", ""},
        {"platform", "desktop"},
        {"news_url", ""},
        {"probe_url", ""},
        {"ads_app_key", ""},
        {"ads_zone_rewarded", ""},
        {"ads_zone_interstitial", ""},
        {"market", "Myket"},
        {"market_url_myket", ""},
        {"market_url_cafebazaar", ""},
        {"open_url_schemes", ""},
    };
    return true;
}();

} // namespace
