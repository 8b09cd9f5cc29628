/*
 * Follows a scene request through the loading screen, with the world stepped by hand at 60 frames
 * a second. A request is only noted at first; at the end of the frame the "Loading" scene opens,
 * its LoadingScreen takes the target over, fills the bar and then loads the target, or the menu if
 * that fails. The fixture writes small scene files to a temporary folder and resets the shared
 * world around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/app/GameLoop.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/loading/LoadingScreen.h"

using namespace engine;

namespace {

class LoadingScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("loading_screen_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        // This is well-formed JSON with a number where a name belongs, so the file is found and
        // fails on its content, unlike a missing scene.
        write("Broken.json", "{ \"scene\": \"Broken\", \"objects\": [ { \"name\": 3 } ] }");
        write("Menu.json", "{ \"scene\": \"Menu\", \"objects\": [ { \"name\": \"MenuMarker\" } ] }");
        write("Plain.json", "{ \"scene\": \"Plain\", \"objects\": [] }");
        auto& assets = AssetDatabase::instance();
        assets.clearRoots();
        assets.addRoot(dir);
        engine::GameLoop::resetAll();
        // Takes away any request still pending, which would otherwise open the loading scene in
        // the next test's first frame.
        LoadingScreen::takeRequest();
    }
    void TearDown() override {
        engine::GameLoop::resetAll();
        std::filesystem::remove_all(dir);
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / "scenes" / name) << text;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            w.frame(1.0 / 60.0);
    }
    World& w = World::instance();
    std::filesystem::path dir;
};

TEST_F(LoadingScreenTest, LoadsTheRequestedSceneOnceTheBarIsFull) {
    ASSERT_TRUE(w.loadSceneNow("Plain"));
    LoadingScreen::request("Menu");
    EXPECT_EQ(w.activeSceneName(), "Plain"); // loads happen at the end of the frame
    frames(1);
    ASSERT_EQ(w.activeSceneName(), "Loading");
    auto* screen = w.findComponent<LoadingScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->target, "Menu");
    EXPECT_EQ(LoadingScreen::pendingRequest(), "");
    // 1.5 s of unscaled time in the scene's data: not yet after 1.4 s, done by 1.6 s
    frames(84);
    EXPECT_EQ(w.activeSceneName(), "Loading");
    EXPECT_GT(screen->progress, 0.9f);
    frames(12);
    EXPECT_EQ(w.activeSceneName(), "Menu");
    EXPECT_NE(w.find("MenuMarker"), nullptr);
}

TEST_F(LoadingScreenTest, SlowedGameTimeDoesNotSlowTheLoad) {
    Time::setTimeScale(0.02f);
    LoadingScreen::request("Plain");
    frames(1);
    // 100 frames are 1.67 s of real time but only 0.03 s of game time at this scale.
    frames(100);
    EXPECT_EQ(w.activeSceneName(), "Plain");
    Time::setTimeScale(1);
}

TEST_F(LoadingScreenTest, MissingOrBrokenSceneLeadsBackToTheMenu) {
    for (const char* target : {"NoSuchScene", "Broken"}) {
        SCOPED_TRACE(target);
        Log::clear();
        LoadingScreen::request(target);
        frames(1);
        // The second round starts with the menu already active, so this check proves that the menu
        // seen below was reached through the loading screen.
        ASSERT_EQ(w.activeSceneName(), "Loading");
        frames(100);
        EXPECT_EQ(w.activeSceneName(), "Menu");
        EXPECT_TRUE(Log::contains(std::string("'") + target + "'"));
    }
}

} // namespace
