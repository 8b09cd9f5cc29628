/*
 * Settles which app market applies and switches the paired scene objects to match. The "market"
 * setting is applied in awake, so that start already works with the final value. The lookup is a
 * free function because MarketStarChooser uses it too.
 */
#include "frontend/MarketChanger.h"

#include "platform/app/Settings.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"

using namespace engine;

Market marketFromSettings(Market sceneValue) {
    std::string name = Settings::get("market");
    if (name.empty()) return sceneValue;
    Market m = sceneValue;
    // Only a recognised name returns m; the fallback returns sceneValue, so it does not depend on
    // what a failed lookup leaves in m.
    if (FieldTraits<Market>::fromName(m, name)) return m;
    Log::warnOnce("market-setting", "Setting market=\"" + name +
                                        "\" names neither Myket nor Cafebazzar; the scene's market stays");
    return sceneValue;
}

void MarketChanger::awake() {
    MarketName = marketFromSettings(MarketName);
}

void MarketChanger::start() {
    bool myket = MarketName == Market::Myket;
    // Any other value leaves both lists as the scene set them.
    if (!myket && MarketName != Market::Cafebazzar) return;
    if (CafeObjects.size() < MyketObjects.size())
        Log::warnOnce("MarketChanger.CafeObjects", "MarketChanger: CafeObjects has " +
                                                       std::to_string(CafeObjects.size()) + " entries for " +
                                                       std::to_string(MyketObjects.size()) + " MyketObjects");
    // Walked by the index of MyketObjects; a Cafebazaar entry without a partner is left alone.
    for (size_t i = 0; i < MyketObjects.size(); ++i) {
        if (MyketObjects[i]) MyketObjects[i]->setActive(myket);
        // With three MyketObjects and two CafeObjects, index 2 switches the Myket object alone.
        if (i < CafeObjects.size() && CafeObjects[i]) CafeObjects[i]->setActive(!myket);
    }
}

namespace {
const ComponentRegistrar<MarketChanger> reg("MarketChanger", [](auto& t) {
    t.field("MarketName", &MarketChanger::MarketName);
    t.field("MyketObjects", &MarketChanger::MyketObjects);
    t.field("CafeObjects", &MarketChanger::CafeObjects);
});
} // namespace
