// The stand-alone backdrop switch: its start-up shows the saved garage, and nothing saved (or a number
// that names no garage) leaves the scene's backdrops as they are.
#include <gtest/gtest.h>

#include "garage/GarageChange.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"

using namespace engine;

TEST(GarageChange, StartUpShowsTheSavedGarageOnly) {
    Log::setEcho(false);
    // Each row gives the stored number, the active state expected of the three backdrops, and
    // whether the reflection shows. A stored 2 must leave only the second backdrop on and light
    // the reflection, while 7 must end exactly like 0.
    struct Case {
        int saved;
        bool shown[3];
        bool reflection;
    } cases[] = {
        {0, {true, true, false}, false}, // the scene's own state
        {1, {true, false, false}, false}, {2, {false, true, false}, true},
        {3, {false, false, true}, true},  {7, {true, true, false}, false},
    };
    World& w = World::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE("Garage = " + std::to_string(c.saved));
        engine::GameLoop::resetAll();
        PrefsStore::instance().open(":memory:");
        PrefsStore::instance().setInt("Garage", c.saved);
        // The component is added before it has any backdrops, so its start-up must not run until
        // the frame below, when the lists are filled.
        auto* change = w.createObject("GarageSwitch")->addComponent<GarageChange>();
        for (int k = 0; k < 3; ++k) {
            GameObject* g = w.createObject("G" + std::to_string(k + 1));
            // Two backdrops start on and one off, which matches no single garage, so 1, 2 and 3
            // each have to change something.
            g->setActive(k < 2);
            change->G.emplace_back(g);
        }
        GameObject* reflex = w.createObject("Reflex2");
        reflex->setActive(false);
        change->Reflex2.reset(reflex);
        GameLoop::frame(1.0 / 60.0);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(change->G[static_cast<size_t>(k)]->activeSelf(), c.shown[k]) << "backdrop " << k + 1;
        EXPECT_EQ(reflex->activeSelf(), c.reflection);
        // Start-up only reads the number: a stored 7 stays 7 and is not corrected.
        EXPECT_EQ(PrefsStore::instance().getInt("Garage"), c.saved);
    }
    engine::GameLoop::resetAll();
    PrefsStore::instance().close();
}
