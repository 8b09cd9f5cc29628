#pragma once
// The rating button: opens the game's page on the app market this build targets.
#include <string>

#include "frontend/MarketChanger.h"

class MarketStarChooser : public engine::Component {
  public:
    std::string Myket;      // the game's page on Myket; the "market_url_myket" setting when set
    std::string CafeBazzer; // the game's page on Cafebazaar; the "market_url_cafebazaar" setting when set
    Market MarketName = Market::Myket;

    void awake() override;
    void OpenUrl();
};
