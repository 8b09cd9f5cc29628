// The canvas scaler's factor, widgets laid out from their anchors on screens of any shape, and the event
// system's routing: a modal dialog takes presses meant for what lies behind it, a toggle answers a click on
// its own button, keys move to the neighbour in their direction, and Escape closes the topmost dialog
// before it reaches the scene's own Escape action.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiLayout.h"

using namespace engine;

namespace {

TEST(CanvasScaler, FactorForEachMatchRule) {
    struct Case {
        ScreenMatchMode mode;
        float match, w, h, factor;
    } cases[] = {
        {ScreenMatchMode::Expand, 0, 1280, 720, 1},
        {ScreenMatchMode::Expand, 0, 800, 600, 0.625f},
        {ScreenMatchMode::Expand, 0, 2560, 1080, 1.5f},
        {ScreenMatchMode::Expand, 0, 3840, 2160, 3},
        {ScreenMatchMode::Shrink, 0, 800, 600, 800.0f / 720 * 600 / 800},
        {ScreenMatchMode::Shrink, 0, 2560, 1080, 2},
        {ScreenMatchMode::MatchWidthOrHeight, 0, 2560, 1080, 2},
        {ScreenMatchMode::MatchWidthOrHeight, 1, 2560, 1080, 1.5f},
        // Half way in log space: the geometric mean of the two ratios.
        {ScreenMatchMode::MatchWidthOrHeight, 0.5f, 2560, 1080, std::sqrt(2.0f * 1.5f)},
        {ScreenMatchMode::MatchWidthOrHeight, 7, 2560, 1080, 1.5f}, // the blend is clamped
        {ScreenMatchMode::Expand, 0, 0, 720, 1},                    // nothing to scale to
    };
    // With the reference size 1280 by 720, 800x600 has ratios 0.625 and 0.8333. Expand takes the
    // smaller, so the whole reference area fits; Shrink takes the larger, which the table writes
    // as a product equal to 600 / 720. The match value runs from the width's ratio at 0 to the
    // height's at 1, so 2560x1080 goes from 2 to 1.5. A zero width gives 1 rather than a factor of
    // zero.
    for (const Case& c : cases)
        EXPECT_NEAR(canvasScaleFactor({1280, 720}, c.mode, c.match, c.w, c.h), c.factor, 1e-4f)
            << static_cast<int>(c.mode) << " " << c.match << " " << c.w << "x" << c.h;
}

// Both anchors are set to the same point, so the widget does not stretch with its parent: size is
// its whole size and position is the offset of its centre from the anchor. Without a parent it
// becomes a root object, anchored to the screen.
GameObject* widget(const char* name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size) {
    auto* o = World::instance().createObject(name);
    if (parent) o->transform().setParent(&parent->transform());
    o->hasRect = true;
    o->rect.anchorMin = o->rect.anchorMax = anchor;
    o->rect.position = position;
    o->rect.size = size;
    return o;
}

class UiFixture : public ::testing::Test {
  protected:
    // The event system and the screen size are static state that outlives a test, so both are set
    // here. At 1280x720 a root widget without a scaler has its offsets in pixels from (640, 360),
    // which the literal press points below rely on.
    void SetUp() override {
        testsupport::resetWorldWithTestAssets();
        EventSystem::reset();
        Screen::setNativeResolution(1280, 720);
    }
    void TearDown() override {
        World::instance().reset();
        EventSystem::reset();
        Screen::setNativeResolution(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }
    // The layout is computed anew on each call, so a changed screen size shows in the result. A
    // missing rectangle is reported with EXPECT, because ASSERT cannot be used in a function that
    // returns a value; the caller then gets a default rectangle.
    static ScreenRect rectOf(GameObject* o) {
        UiLayout::compute();
        ScreenRect r;
        EXPECT_TRUE(UiLayout::rectOf(*o, r)) << o->name();
        return r;
    }
    static void tap(Vec2 p) {
        EventSystem::pointerDown(p);
        EventSystem::pointerUp(p);
    }
};

TEST_F(UiFixture, ACanvasFillsTheScreenAndItsCornerWidgetsStayInTheirCorners) {
    GameObject* canvas = widget("Canvas", nullptr, {0.5f, 0.5f}, {}, {1280, 720});
    canvas->addComponent<CanvasScaler>();
    GameObject* corner = widget("Corner", canvas, {1, 1}, {-60, -40}, {100, 50});
    GameObject* middle = widget("Middle", canvas, {0.5f, 0.5f}, {0, -300}, {200, 60});
    // Rectangles are given by their lower left corner, with y running up. At 1280x720 the corner
    // widget's centre is (1280 - 60, 720 - 40) = (1220, 680), and taking off half its size gives
    // (1170, 655). On other screens the offset and the size are both multiplied by the factor,
    // while the anchor moves with the screen: at 1.5 the offset is 90 and the half width 75.
    struct Case {
        int w, h;
        ScreenRect corner, middle;
    } cases[] = {
        {1280, 720, {1170, 655, 100, 50}, {540, 30, 200, 60}},
        // 21:9 scales by the height (1.5): the corner widget keeps its corner, the middle one its centre.
        {2560, 1080, {2560 - 90 - 75, 1080 - 60 - 37.5f, 150, 75}, {1130, 45, 300, 90}},
        // 4:3 scales by the width (0.625).
        {800, 600, {800 - 37.5f - 31.25f, 600 - 25 - 15.625f, 62.5f, 31.25f}, {337.5f, 93.75f, 125, 37.5f}},
    };
    for (const Case& c : cases) {
        Screen::setNativeResolution(c.w, c.h);
        const ScreenRect a = rectOf(corner), b = rectOf(middle);
        for (auto [got, want] : {std::pair{a, c.corner}, std::pair{b, c.middle}}) {
            EXPECT_NEAR(got.x, want.x, 1e-3f) << c.w << "x" << c.h;
            EXPECT_NEAR(got.y, want.y, 1e-3f) << c.w << "x" << c.h;
            EXPECT_NEAR(got.w, want.w, 1e-3f) << c.w << "x" << c.h;
            EXPECT_NEAR(got.h, want.h, 1e-3f) << c.w << "x" << c.h;
        }
    }
}

TEST_F(UiFixture, AModalDialogTakesThePressesMeantForWhatLiesBehindIt) {
    int behind = 0, inside = 0;
    GameObject* back = widget("Behind", nullptr, {0.5f, 0.5f}, {-300, 0}, {200, 100});
    back->addComponent<Button>()->onClick.addListener([&](const Value&) { ++behind; });
    GameObject* dialog = widget("Dialog", nullptr, {0.5f, 0.5f}, {0, 0}, {300, 200});
    dialog->addComponent<Image>();
    dialog->addComponent<Dialog>();
    GameObject* ok = widget("Ok", dialog, {0.5f, 0.5f}, {0, -50}, {100, 40});
    ok->addComponent<Button>()->onClick.addListener([&](const Value&) { ++inside; });

    // The point (340, 360) is the centre of the button behind, and it lies outside the dialog,
    // which spans x from 490 to 790. The press is therefore stopped by the dialog being modal and
    // not by its image covering the button. A return of true means the press was consumed.
    EXPECT_TRUE(EventSystem::pointerDown({340, 360})) << "a press outside the dialog is swallowed";
    EventSystem::pointerUp({340, 360});
    tap(rectOf(ok).centre());
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(inside, 1);

    // With the dialog inactive the very same point reaches the button, which shows that its
    // earlier silence was the dialog's doing.
    dialog->setActive(false);
    tap({340, 360});
    EXPECT_EQ(behind, 1);
    EXPECT_FALSE(EventSystem::pointerDown({1200, 700})) << "a press on nothing goes on to the game";
    EventSystem::pointerUp({1200, 700});
}

TEST_F(UiFixture, AClickOnAToggleThatIsAlsoAButtonDoesBoth) {
    GameObject* o = widget("High", nullptr, {0.5f, 0.5f}, {}, {140, 50});
    int clicks = 0;
    // The button and the toggle sit on one object and share one tap, so neither may use up the
    // click before the other has seen it. The count of 1 also rules out a click delivered twice.
    o->addComponent<Button>()->onClick.addListener([&](const Value&) { ++clicks; });
    auto* t = o->addComponent<Toggle>();
    GameObject* label = widget("Label", o, {0.5f, 0.5f}, {}, {120, 30});
    (void)label;
    tap({640, 360}); // on the label, which takes no presses of its own
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(t->isOn());
}

TEST_F(UiFixture, KeysMoveToTheNearestControlInTheirDirectionAndPressIt) {
    //   A   B
    //   C
    int pressedB = 0;
    GameObject* a = widget("A", nullptr, {0.5f, 0.5f}, {-200, 100}, {100, 40});
    GameObject* b = widget("B", nullptr, {0.5f, 0.5f}, {200, 90}, {100, 40});
    GameObject* c = widget("C", nullptr, {0.5f, 0.5f}, {-190, -100}, {100, 40});
    a->addComponent<Button>();
    b->addComponent<Button>()->onClick.addListener([&](const Value&) { ++pressedB; });
    c->addComponent<Button>();
    // With y running up, the centres are A (440, 460), B (840, 450) and C (450, 260). Nothing is
    // selected yet, so the first key only picks a starting control and does not move.
    EXPECT_TRUE(EventSystem::key("down", true));
    EXPECT_EQ(EventSystem::selected(), a) << "the first move picks the top-left control";
    EventSystem::key("down", true);
    EXPECT_EQ(EventSystem::selected(), c);
    EventSystem::key("down", true);
    EXPECT_EQ(EventSystem::selected(), c) << "nothing further down";
    EventSystem::key("up", true);
    EXPECT_EQ(EventSystem::selected(), a);
    // C also lies to the right of A, but by only 10 pixels and 200 below, so the choice must weigh
    // how well a control lines up with the direction. B, 400 across and 10 down, is the one
    // wanted.
    EventSystem::key("right", true);
    EXPECT_EQ(EventSystem::selected(), b);
    EventSystem::key("return", true);
    EXPECT_EQ(pressedB, 1);
    // Tab follows the order in which the widgets were created (A, B, C) and ignores position, so
    // from B it goes to C even though C is down and to the left.
    EventSystem::key("tab", true);
    EXPECT_EQ(EventSystem::selected(), c) << "Tab goes round in drawing order";
}

TEST_F(UiFixture, EscapeClosesTheTopmostDialogThenReachesTheScenesEscapeAction) {
    GameObject* scene = World::instance().createObject("Drive");
    int escapes = 0;
    scene->addComponent<EscapeAction>()->onEscape.addListener([&](const Value&) { ++escapes; });
    GameObject* lower = widget("Lower", nullptr, {0.5f, 0.5f}, {}, {600, 400});
    // The lower dialog is neither modal nor given a close button, so it shows that Escape closes
    // such a dialog too, by hiding it.
    lower->addComponent<Dialog>()->modal = false;
    GameObject* upper = widget("Upper", nullptr, {0.5f, 0.5f}, {}, {300, 200});
    auto* d = upper->addComponent<Dialog>();
    GameObject* close = widget("Close", upper, {1, 1}, {-20, -20}, {30, 30});
    bool closed = false;
    close->addComponent<Button>()->onClick.addListener([&](const Value&) { closed = true; });
    d->closeButton.reset(close->getComponent<Button>());

    EXPECT_TRUE(EventSystem::key("escape", true));
    EXPECT_TRUE(closed) << "the dialog's close button answers Escape";
    // The close button's listener only sets a flag, so the upper dialog is still open after the
    // first Escape. It has to be hidden here, or the next Escape would go to it again and not to
    // the lower one.
    upper->setActive(false);
    EventSystem::key("escape", true);
    EXPECT_FALSE(lower->activeSelf()) << "a dialog without a close button is hidden";
    EXPECT_EQ(escapes, 0);
    // Only now that no dialog is open does the key reach the scene's action; the count was still 0
    // after two presses.
    EventSystem::key("escape", true);
    EXPECT_EQ(escapes, 1);
}

} // namespace
