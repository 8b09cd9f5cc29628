// Every screen of the game at the window sizes players have (4:3 to 21:9): each control that a player can
// reach lies wholly on the screen, and no two of them overlap.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "GameDriver.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiLayout.h"

using namespace engine;

namespace {

// One row is one test. The scene is booted afresh for each window size and `arrange` runs again
// each time, so it must start from the scene's opening state.
struct ScreenState {
    const char* name;
    const char* scene;
    std::function<void()> arrange; // after the scene's first frames: open what the state shows
};

// Activates the object directly instead of clicking through to it. A failed ASSERT leaves only
// this helper, so the test goes on with the screen as it was.
void show(const char* path) {
    GameObject* o = World::instance().findPath(path);
    ASSERT_NE(o, nullptr) << path;
    o->setActive(true);
}

// The two frames let the result of one click settle before the next: in "rims" the second tap
// needs the panel that the first one opened.
void tap(const char* path) {
    ASSERT_TRUE(testsupport::click(path)) << path;
    testsupport::frames(2);
}

// The comma operator runs the taps from left to right, and that order matters. Names must stay
// unique even after their spaces become underscores, since they end up as test names.
const ScreenState kStates[] = {
    {"intro", "Intro", [] {}},
    {"loading", "Loading", [] {}},
    {"garage", "Menu", [] {}},
    {"customize", "Menu", [] { tap("Canvas/MainPanel/CustumizeButton"); }},
    {"rims", "Menu", [] { tap("Canvas/MainPanel/CustumizeButton"), tap("Canvas/CustomizePanel/Tabs/Rims"); }},
    {"spoilers", "Menu",
     [] { tap("Canvas/MainPanel/CustumizeButton"), tap("Canvas/CustomizePanel/Tabs/Spoiler"); }},
    {"paint", "Menu",
     [] { tap("Canvas/MainPanel/CustumizeButton"), tap("Canvas/CustomizePanel/Tabs/Paint"); }},
    {"tune", "Menu", [] { tap("Canvas/MainPanel/CustumizeButton"), tap("Canvas/CustomizePanel/Tabs/Tune"); }},
    {"suspension", "Menu",
     [] { tap("Canvas/MainPanel/CustumizeButton"), tap("Canvas/CustomizePanel/Tabs/Suspension"); }},
    {"level screen", "Menu", [] { tap("Canvas/MainPanel/StartButton"); }},
    {"settings", "Menu", [] { tap("Settings/Open"); }},
    {"profile", "Menu", [] { tap("Profile/Header"); }},
    {"not enough coins", "Menu", [] { show("Canvas/LowCoin"); }},
    {"controls", "Menu", [] { tap("Settings/Open"), tap("Settings/Panel/OpenControls"); }},
    {"out of fuel", "Menu", [] { tap("Canvas/MainPanel/StartButton"), show("LevelSelect/OutGas"); }},
    {"pause menu", "Track1", [] { tap("DriveCanvas/Pause"); }},
    {"pause settings", "Track1", [] { tap("DriveCanvas/Pause"), tap("PauseMenu/Panel/Box/Settings"); }},
    {"city pause menu", "City 1", [] { tap("CityCanvas/Pause"); }},
    {"race", "Track1", [] {}},
    {"race 2", "Track2", [] {}},
    {"race 3", "Track3", [] {}},
    {"city", "City 1", [] {}},
    {"pursuit", "Pursuit", [] {}},
};

struct Size {
    int w, h;
};
// From 800/600 = 1.33 to 2560/1080 = 2.37, with 16:9 at three scales between them.
const Size kSizes[] = {{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}, {2560, 1080}, {3840, 2160}};

// Walks up the parents and puts each name in front, giving the form that `show` and `tap` take,
// such as Canvas/MainPanel/StartButton.
std::string pathOf(const GameObject& o) {
    std::string p = o.name();
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        p = t->gameObject().name() + "/" + p;
    return p;
}

std::string describe(const ScreenRect& r) {
    std::ostringstream s;
    s << r.x << "," << r.y << " " << r.w << "x" << r.h;
    return s.str();
}

// For x ranges 0 to 100 and 90 to 190 with the same y range 0 to 50, w is 100 - 90 = 10 and h is
// 50, so the area is 500.
float overlapArea(const ScreenRect& a, const ScreenRect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    // Both must be positive: rectangles apart on both axes give two negative numbers, whose
    // product would look like an overlap.
    return w > 0 && h > 0 ? w * h : 0;
}

class LayoutFit : public ::testing::TestWithParam<ScreenState> {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        GameOptions options;
        options.prefsPath = ":memory:";
        GameLoop::configure(options);
    }
    void TearDown() override {
        World::instance().reset();
        // The resolution is static state, so the last size tried would otherwise carry over into
        // later tests.
        Screen::setNativeResolution(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }
};

TEST_P(LayoutFit, EveryReachableControlIsOnScreenAndApartFromTheOthers) {
    const ScreenState& state = GetParam();
    for (const Size& size : kSizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        // Each size starts with empty prefs, so nothing saved during the previous size can change
        // which controls are shown.
        PrefsStore::instance().clearMemoryAndDisk();
        // Set before the boot, so the scene is laid out for this size from its first frame.
        Screen::setNativeResolution(size.w, size.h);
        ASSERT_TRUE(GameLoop::boot(state.scene));
        testsupport::frames(3);
        state.arrange();
        testsupport::frames(2);
        std::vector<GameObject*> controls;
        EventSystem::reachableControls(controls);
        std::vector<ScreenRect> rects(controls.size());
        for (size_t i = 0; i < controls.size(); ++i) {
            // An ASSERT here ends the whole test, so the remaining sizes of this state are not
            // tried.
            ASSERT_TRUE(UiLayout::rectOf(*controls[i], rects[i]));
            const ScreenRect& r = rects[i];
            // Half a pixel of slack on each side allows for rounding in the layout.
            EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= size.w + 0.5f &&
                        r.y + r.h <= size.h + 0.5f)
                << pathOf(*controls[i]) << " at " << describe(r) << " leaves the screen";
        }
        // Starting j at i + 1 checks each pair once and never a control against itself. An overlap
        // below one square pixel passes, so controls may share an edge.
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_LT(overlapArea(rects[i], rects[j]), 1.0f)
                    << pathOf(*controls[i]) << " at " << describe(rects[i]) << " overlaps "
                    << pathOf(*controls[j]) << " at " << describe(rects[j]);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so "level screen"
// becomes level_screen.
INSTANTIATE_TEST_SUITE_P(Screens, LayoutFit, ::testing::ValuesIn(kStates), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (c == ' ') c = '_';
    return n;
});

} // namespace
