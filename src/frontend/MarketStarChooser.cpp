/*
 * Opens the game's page on the chosen market. Awake lets the settings replace the scene's two
 * addresses and its market, and OpenUrl then picks the address by market, so it relies on awake
 * having run.
 */
#include "frontend/MarketStarChooser.h"

#include "platform/app/Application.h"
#include "platform/app/Settings.h"
#include "platform/core/Register.h"

using namespace engine;

void MarketStarChooser::awake() {
    // An empty setting keeps the address the scene gave.
    if (std::string url = Settings::get("market_url_myket"); !url.empty()) Myket = url;
    if (std::string url = Settings::get("market_url_cafebazaar"); !url.empty()) CafeBazzer = url;
    MarketName = marketFromSettings(MarketName);
}

void MarketStarChooser::OpenUrl() {
    if (MarketName == Market::Cafebazzar)
        Application::openUrl(CafeBazzer);
    else if (MarketName == Market::Myket)
        Application::openUrl(Myket);
}

namespace {
const ComponentRegistrar<MarketStarChooser> reg("MarketStarChooser", [](auto& t) {
    t.field("Myket", &MarketStarChooser::Myket);
    t.field("CafeBazzer", &MarketStarChooser::CafeBazzer);
    t.field("MarketName", &MarketStarChooser::MarketName);
    t.method("OpenUrl", &MarketStarChooser::OpenUrl);
});
} // namespace
