// A gamepad's sticks, triggers and buttons as the drive's controls and as menu keys, the rumble of a crash,
// and keyboard bindings: saved, swapped rather than shared, and turned into the drive's axes and buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FreshGame.h"

#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/input/Bindings.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"

using namespace engine;

namespace {

// Each row gives only the pad fields that matter and leaves the rest at their defaults. The
// expected values follow the order of Case's members: steer, pedal, then the six buttons. Because
// padDrive is checked in full for every row, a button that also set a second action would fail
// here.
TEST(Gamepad, SticksTriggersAndButtonsDriveTheCar) {
    struct Case {
        PadState pad;
        float steer, pedal;
        bool nitro, handbrake, camera, lookBack, recover, pause;
    } cases[] = {
        {{}, 0, 0, false, false, false, false, false, false},
        {{.leftX = 0.1f}, 0, 0, false, false, false, false, false, false}, // inside the dead zone
        {{.leftX = -1, .rightTrigger = 1}, -1, 1, false, false, false, false, false, false},
        {{.leftX = 0.575f, .leftTrigger = 1}, 0.5f, -1, false, false, false, false, false, false},
        {{.leftX = -1, .dpadRight = true}, 1, 0, false, false, false, false, false, false}, // the d-pad wins
        {{.a = true, .x = true}, 0, 0, true, true, false, false, false, false},
        {{.leftShoulder = true, .rightShoulder = true}, 0, 0, false, false, true, true, false, false},
        {{.y = true, .start = true}, 0, 0, false, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        const PadDrive d = padDrive(c.pad);
        // The expected 0.5 for a stick at 0.575 fits a dead zone of 0.15 with the remaining travel
        // stretched back to the full range: (0.575 - 0.15) / 0.85 = 0.5. Steering therefore starts
        // from zero at the edge of the zone instead of jumping.
        EXPECT_NEAR(d.steer, c.steer, 1e-4f);
        EXPECT_NEAR(d.pedal, c.pedal, 1e-4f);
        EXPECT_EQ(d.nitro, c.nitro);
        EXPECT_EQ(d.handbrake, c.handbrake);
        EXPECT_EQ(d.camera, c.camera);
        EXPECT_EQ(d.lookBack, c.lookBack);
        EXPECT_EQ(d.recover, c.recover);
        EXPECT_EQ(d.pause, c.pause);
    }
}

TEST(Gamepad, AHeldDirectionRepeatsInMenusAfterAPauseAndButtonsDoNot) {
    PadMenuKeys keys;
    std::vector<std::string> pressed;
    // The time is passed in, so seconds of holding are tested without waiting. The key name
    // arrives as a view and is copied into a string for the later comparisons.
    auto feed = [&](const PadState& s, double t) {
        keys.update(s, t, [&](std::string_view k) { pressed.emplace_back(k); });
    };
    PadState down{.leftY = -0.9f};
    feed(down, 0.0);
    EXPECT_EQ(pressed, std::vector<std::string>{"down"});
    feed(down, 0.39);
    EXPECT_EQ(pressed.size(), 1u) << "not yet repeated";
    // Two of these three updates must repeat, not all of them: after the first wait the repeats
    // have a spacing of their own.
    feed(down, 0.40);
    feed(down, 0.45);
    feed(down, 0.52);
    EXPECT_EQ(pressed, (std::vector<std::string>{"down", "down", "down"}));
    PadState a{.a = true};
    feed(a, 0.6);
    // The button has been held for 1.4 s by now, far beyond the wait that made the direction
    // repeat, yet it adds no second "return".
    feed(a, 2.0);
    feed(PadState{.b = true}, 2.1);
    EXPECT_EQ(pressed, (std::vector<std::string>{"down", "down", "down", "return", "escape"}));
}

// The velocity change is judged against the frame time: losing 0.4 m/s in 1/60 s is 24 m/s², while
// losing 3 m/s is 180 m/s².
TEST(Gamepad, OnlyASuddenLossOfSpeedRumbles) {
    const float dt = 1.0f / 60;
    EXPECT_EQ(crashRumble({30, 0, 0}, {29.9f, 0, 0}, dt), 0) << "rolling";
    EXPECT_EQ(crashRumble({30, 0, 0}, {29.6f, 0, 0}, dt), 0) << "braking hard (24 m/s²)";
    EXPECT_GT(crashRumble({30, 0, 0}, {27, 0, 0}, dt), 0.9f) << "a wall";
    // The speed is 30 before and after, so comparing magnitudes alone would miss this reversal.
    // The result is also capped at exactly 1.
    EXPECT_EQ(crashRumble({30, 0, 0}, {-30, 0, 0}, dt), 1.0f);
    EXPECT_EQ(crashRumble({10, 0, 0}, {14, 0, 0}, dt), 0) << "pushed from behind";
    // With no time elapsed there is no rate to compute, so even a full stop must give 0.
    EXPECT_EQ(crashRumble({30, 0, 0}, {0, 0, 0}, 0), 0);
}

class BindingsTest : public testsupport::FreshGameTest {
  protected:
    void SetUp() override {
        FreshGameTest::SetUp();
        // Key and axis state sits behind static calls and would otherwise carry over from one test
        // to the next.
        Input::reset();
    }
    void TearDown() override {
        Input::reset();
        FreshGameTest::TearDown();
    }
};

TEST_F(BindingsTest, AKeyBoundElsewhereSwapsAndTheChoiceIsSaved) {
    EXPECT_EQ(Bindings::keyFor("Nitro"), "left shift");
    Bindings::bind("Nitro", "n");
    EXPECT_EQ(Bindings::keyFor("Nitro"), "n");
    EXPECT_EQ(PrefsStore::instance().getString("Key.Nitro"), "n");
    // Going in, Nitro holds "n" and Camera holds "c"; the swap leaves both actions with a key and
    // no key with two actions.
    Bindings::bind("Camera", "n"); // Nitro's key: Nitro takes the camera's old one
    EXPECT_EQ(Bindings::keyFor("Camera"), "n");
    EXPECT_EQ(Bindings::keyFor("Nitro"), "c");
    Bindings::reset(); // read back from the saved progress
    EXPECT_EQ(Bindings::keyFor("Camera"), "n");
    EXPECT_EQ(Bindings::keyFor("Unknown"), "");
}

// offer returns whether the capture used up the key. Escape counts as used although it binds
// nothing, and either outcome ends the capture, so each new attempt needs its own capture call.
TEST_F(BindingsTest, CaptureTakesTheNextKeyAndEscapeKeepsTheOld) {
    Bindings::capture("Recover");
    EXPECT_TRUE(Bindings::offer("escape"));
    EXPECT_EQ(Bindings::keyFor("Recover"), "r");
    EXPECT_FALSE(Bindings::offer("t")) << "no longer capturing";
    Bindings::capture("Recover");
    EXPECT_TRUE(Bindings::offer("t"));
    EXPECT_EQ(Bindings::keyFor("Recover"), "t");
}

TEST_F(BindingsTest, HeldKeysBecomeTheDrivesAxesAndButtonsOnlyWhenTheyChange) {
    Bindings::bind("Throttle", "w");
    Input::setKey("w", true);
    Input::setKey("left", true);
    // setKey only records the key; beginFrame turns the recorded keys into axes and buttons, so it
    // has to run before they are read.
    Input::beginFrame();
    EXPECT_EQ(Input::axis("Vertical"), 1);
    EXPECT_EQ(Input::axis("Horizontal"), -1);
    Input::setKey("left shift", true);
    Input::beginFrame();
    EXPECT_TRUE(Input::buttonDown("Nitro"));
    // An on-screen pedal sets the axis while the keys stay as they were: the keys do not take it back.
    Input::setAxis("Horizontal", 0.3f);
    // "left" is still held here, so working the axis out afresh each frame would put it back to
    // -1.
    Input::beginFrame();
    EXPECT_FLOAT_EQ(Input::axis("Horizontal"), 0.3f);
    // Letting go is a change, so the keys take the axis over again and replace the 0.3 with 0.
    Input::setKey("left", false);
    Input::setKey("w", false);
    Input::beginFrame();
    EXPECT_EQ(Input::axis("Horizontal"), 0);
    EXPECT_EQ(Input::axis("Vertical"), 0);
}

} // namespace
