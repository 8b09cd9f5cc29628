#pragma once
// Shows the scene objects of the app market this build targets and hides those of the other.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/GameObject.h"

enum class Market { Myket = 0, Cafebazzar = 1 };
RACEGAME_ENUM(Market, "Myket", "Cafebazzar")

// The "market" setting when it names a market; otherwise `sceneValue`, with a console line for a setting
// that names neither.
Market marketFromSettings(Market sceneValue);

class MarketChanger : public engine::Component {
  public:
    Market MarketName = Market::Myket;
    std::vector<engine::Ref<engine::GameObject>> MyketObjects;
    std::vector<engine::Ref<engine::GameObject>> CafeObjects; // pairs with MyketObjects entry by entry

    void awake() override;
    void start() override;
};
