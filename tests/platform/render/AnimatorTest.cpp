/*
 * Drives the Animator state machine and the older Animation player with a fixed frame step and
 * checks states, poses and events after exact frame counts. The expected numbers rest on a step of
 * 0.125 s, so 4 frames make 0.5 s. Parameters are set between frames and transitions are taken
 * while a frame runs, whereas play() switches state at once. A probe component records what clips
 * write and which events they fire.
 */
#include "platform/render/Animator.h"

#include "RenderFixture.h"
#include "platform/core/Register.h"
#include "platform/render/Animation.h"
#include "platform/render/AnimationClip.h"

using namespace engine;

namespace {

// Receives what a clip does: "level" is a field it can animate, and Hit counts event calls and
// keeps the latest argument.
struct AnimProbe : Component {
    int hits = 0;
    int lastArg = 0;
    float level = 0;
    void Hit(int n) {
        ++hits;
        lastArg = n;
    }
};
// Clips refer to the component, its field and its method by these strings, so a rename here must
// be matched in the clips. AllocationTest.cpp looks up the same type name.
const ComponentRegistrar<AnimProbe> probeReg("RenderTestProbe", [](auto& t) {
    t.field("level", &AnimProbe::level);
    t.method("Hit", &AnimProbe::Hit);
});

// Without curves or events the clip poses nothing; length and loop are all that the state machine
// tests need from it.
std::shared_ptr<AnimationClip> clipOf(float length, bool loop = false) {
    auto c = std::make_shared<AnimationClip>();
    c->length = length;
    c->loop = loop;
    return c;
}

// The threshold matters for comparisons such as Equals; the If and IfNot conditions leave it at 0.
AnimatorCondition cond(std::string p, AnimatorConditionMode m, float threshold = 0) {
    return AnimatorCondition{std::move(p), m, threshold};
}

class AnimatorTest : public rendertest::RenderFixture {
  protected:
    // The garage pop-up: "st" shows it, "pplay" plays a one-off, "Fort" picks a landing state.
    Animator* makeAnimator() {
        GameObject* o = w.createObject("Popup");
        auto* a = o->addComponent<Animator>();
        a->parameters = {{"st", AnimatorParameterType::Bool, 0},
                         {"pplay", AnimatorParameterType::Trigger, 0},
                         {"Fort", AnimatorParameterType::Int, 0}};
        // The first state is the one the animator starts in, as the tests see "Idle" after a
        // single frame.
        a->states = {{"Idle", clipOf(1, true), 1},
                     {"Show", clipOf(1), 1},
                     {"Pop", clipOf(0.5f), 1},
                     {"Land1", clipOf(2), 1},
                     {"Land2", clipOf(2), 1}};
        // Pop to Idle has no condition and leaves by exit time instead: 1 stands for the whole
        // clip, here 0.5 s. The "Any" rows apply whatever the current state is.
        a->transitions = {
            {"Idle", "Show", {cond("st", AnimatorConditionMode::If)}, false, 1, false},
            {"Show", "Idle", {cond("st", AnimatorConditionMode::IfNot)}, false, 1, false},
            {"Idle", "Pop", {cond("pplay", AnimatorConditionMode::If)}, false, 1, false},
            {"Pop", "Idle", {}, true, 1, false},
            {"Any", "Land1", {cond("Fort", AnimatorConditionMode::Equals, 1)}, false, 1, false},
            {"Any", "Land2", {cond("Fort", AnimatorConditionMode::Equals, 2)}, false, 1, false},
        };
        return a;
    }
};

TEST_F(AnimatorTest, TransitionsFollowTheParametersAndAnExitTimeWaitsForTheClip) {
    Animator* a = makeAnimator();
    frames(1);
    EXPECT_EQ(a->currentStateName(), "Idle");
    a->setBool("st", true);
    frames(1);
    EXPECT_EQ(a->currentStateName(), "Show");
    a->setBool("st", false);
    frames(1);
    EXPECT_EQ(a->currentStateName(), "Idle");

    // The frame that enters Pop also advances its clip, to 0.125 s, so three more frames bring it
    // to 0.5 s.
    a->setTrigger("pplay");
    frames(1);
    EXPECT_EQ(a->currentStateName(), "Pop");
    frames(3); // 0.5 s: the exit time is reached in this frame and taken in the next
    EXPECT_EQ(a->currentStateName(), "Pop");
    frames(1);
    EXPECT_EQ(a->currentStateName(), "Idle");

    a->setInteger("Fort", 2);
    frames(1);
    EXPECT_EQ(a->currentStateName(), "Land2");
    frames(5);
    EXPECT_EQ(a->currentStateName(), "Land2"); // an Any transition does not re-enter its own state
    // The entering frame plus five more give 6 x 0.125 = 0.75 s. "Fort" is still 2, so re-entering
    // the state would have reset this time.
    EXPECT_FLOAT_EQ(a->stateTime(), 0.75f);
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatTakesItAndWaitsUntilThen) {
    Animator* a = makeAnimator();
    a->setBool("st", true);
    frames(1);
    ASSERT_EQ(a->currentStateName(), "Show");
    // No transition from Show tests the trigger: it stays set.
    a->setTrigger("pplay");
    frames(3);
    EXPECT_TRUE(a->getBool("pplay"));
    // Takes two frames to reach Pop, since one frame takes one transition: Show to Idle first,
    // then Idle to Pop on the waiting trigger.
    a->setBool("st", false);
    frames(1);
    EXPECT_EQ(a->currentStateName(), "Idle");
    frames(1);
    EXPECT_EQ(a->currentStateName(), "Pop");
    EXPECT_FALSE(a->getBool("pplay"));
    // Pop ends after three frames and Idle returns on the fourth. A trigger still set would start
    // Pop on the fifth and again on the tenth, so the check below would see "Pop".
    frames(10);
    EXPECT_EQ(a->currentStateName(), "Idle"); // played once, back to idle, not again
}

TEST_F(AnimatorTest, UnknownNamesAreReportedOnceAndChangeNothing) {
    Animator* a = makeAnimator();
    frames(1);
    a->setBool("nope", true);
    a->setBool("nope", true);
    a->play("Missing");
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_FALSE(a->getBool("nope"));
    // The name was used three times by now, twice to set and once to read, yet one line in the log
    // may mention it.
    int reports = 0;
    for (const auto& l : Log::lines())
        reports += l.text.find("'nope'") != std::string::npos;
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(Log::contains("no state 'Missing'"));
    // No frame runs before the check, so play() has to change the state immediately.
    a->play("Land1");
    EXPECT_EQ(a->currentStateName(), "Land1");
}

TEST_F(AnimatorTest, ClipPosesChildrenAndFiresItsEventOnceAtItsTimeNotBefore) {
    GameObject* root = w.createObject("Popup");
    GameObject* label = w.createObject("Label");
    label->transform().setParent(&root->transform());
    auto* probe = root->addComponent<AnimProbe>();
    auto* a = root->addComponent<Animator>();
    // A single state without transitions keeps the animator in this clip even after it ends.
    a->states = {{"Pop", AnimationClip::find("test_popup"), 1}};

    frames(3); // 0.375 s
    // Both values fit straight ramps over one second, y up to 2 and level up to 10: 0.375 x 2 =
    // 0.75 and 0.375 x 10 = 3.75.
    EXPECT_FLOAT_EQ(label->transform().localPosition().y, 0.75f);
    EXPECT_FLOAT_EQ(probe->level, 3.75f);
    EXPECT_EQ(probe->hits, 0);
    frames(1); // 0.5 s: the event's own moment
    EXPECT_EQ(probe->hits, 1);
    EXPECT_EQ(probe->lastArg, 3);
    frames(2); // 0.75 s: the label is switched off
    EXPECT_FALSE(label->activeSelf());
    frames(10); // past the end: held at the last pose, no more events
    EXPECT_EQ(probe->hits, 1);
    EXPECT_FLOAT_EQ(label->transform().localPosition().y, 2.0f);

    // Four frames reach 0.5 s, where the event sits, and stay short of 0.75 s, so the label is on
    // again after the earlier pass switched it off.
    a->play("Pop"); // played again from the start: the event fires again
    frames(4);
    EXPECT_EQ(probe->hits, 2);
    EXPECT_TRUE(label->activeSelf());
}

TEST_F(AnimatorTest, ALoopingClipFiresItsEventsOnEveryPassAndAtTimeZeroOnEntry) {
    GameObject* root = w.createObject("Wheel");
    auto* probe = root->addComponent<AnimProbe>();
    auto clip = clipOf(0.5f, true);
    // Arguments are written as text and reach Hit as an int.
    clip->events = {{0, "", "RenderTestProbe", "Hit", "1", true},
                    {0.25f, "", "RenderTestProbe", "Hit", "2", true}};
    auto* a = root->addComponent<Animator>();
    a->states = {{"Spin", clip, 1}};
    frames(1); // 0 .. 0.125: the event at 0 of the first pass
    EXPECT_EQ(probe->hits, 1);
    // Eight frames cover two passes. The end of a pass is also time 0 of the next, so the event at
    // 0 fires at 0, 0.5 and 1.0 s: three hits, plus two from the other event.
    frames(7); // to 1.0 s: two more at 0.25 and 0.75, two more at 0.5 and 1.0
    EXPECT_EQ(probe->hits, 5);
}

TEST_F(AnimatorTest, TheLegacyPlayerPlaysOneClipAndReportsWhenItIsDone) {
    GameObject* root = w.createObject("FinishWindow");
    auto* probe = root->addComponent<AnimProbe>();
    auto* anim = root->addComponent<Animation>();
    anim->clips = {AnimationClip::find("test_popup")};
    // Playing is reported right after the call, before a frame has run.
    anim->play("test_popup");
    EXPECT_TRUE(anim->isPlaying());
    frames(4);
    EXPECT_EQ(probe->hits, 1);
    EXPECT_TRUE(anim->isPlaying());
    // Eight frames make 1.0 s, the end of the clip; the last pose is still written, which leaves
    // level at 10.
    frames(4);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(probe->level, 10.0f);
    // An unknown name must not start anything.
    anim->play("unknown");
    EXPECT_FALSE(anim->isPlaying());
}

} // namespace
