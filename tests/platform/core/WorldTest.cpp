/*
 * Drives the world frame by frame and checks what becomes of components, objects, transforms,
 * routines and scenes. A small component counts its starts and updates, can write its moments to a
 * shared journal, and is registered by name so that scene files can fill its fields. Each test
 * begins with a reset world and the test assets, builds or loads its objects, and then passes
 * chosen times to frame, because starts and destruction wait for a frame. Two tests run a list of
 * changes in order and compare kept lookup answers with fresh ones after each change.
 */
#include <functional>

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

using namespace engine;

namespace {

struct Probe : Component {
    int value = 0;
    std::vector<int> list;
    Ref<GameObject> other;
    Ref<Probe> peer;
    std::string text;
    int starts = 0, updates = 0, fixed = 0;
    // Shared by all probes and null unless a test wants the order of moments. The vector belongs
    // to the test, which must set this back to null before the vector goes away.
    static inline std::vector<std::string>* journal = nullptr;
    void awake() override { note("awake"); }
    void start() override {
        ++starts;
        note("start");
    }
    void update() override { ++updates; }
    void fixedUpdate() override { ++fixed; }
    void onDestroy() override { note("destroy"); }
    void note(const char* what) {
        if (journal) journal->push_back(gameObject().name() + ":" + what);
    }
    void Add(int n) { value += n; }
    // The two values mark the two resumptions: 100 once a second of game time has passed, 200 in
    // the frame after that.
    Routine countdown() {
        co_await wait(1.0f);
        value = 100;
        co_await nextFrame();
        value = 200;
    }
};
// Scene files refer to the component and its members by the names given here, so renaming one
// breaks the test scenes that use it.
const ComponentRegistrar<Probe> reg("TestProbe", [](auto& t) {
    t.field("value", &Probe::value);
    t.field("list", &Probe::list);
    t.field("other", &Probe::other);
    t.field("peer", &Probe::peer);
    t.field("text", &Probe::text);
    t.method("Add", &Probe::Add);
});

class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::resetWorldWithTestAssets(); }
    World& w = World::instance();
};

TEST_F(WorldTest, ComponentMomentsRunInOrderAndStartPrecedesFirstUpdate) {
    std::vector<std::string> journal;
    Probe::journal = &journal;
    GameObject* a = w.createObject("A");
    auto* p = a->addComponent<Probe>();
    // The awake moment runs inside addComponent, while start is still missing from the journal
    // until a frame is run.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:awake"}));
    EXPECT_EQ(p->updates, 0);
    w.frame(0.02);
    EXPECT_EQ(p->starts, 1);
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(p->fixed, 1);
    for (int i = 0; i < 9; ++i)
        w.frame(0.01);
    EXPECT_EQ(p->updates, 10);
    EXPECT_EQ(p->fixed, 1 + 4); // 0.09 s more of game time is four and a half fixed steps
    // Object A outlives this test and is destroyed at a later reset. Its destroy note would then
    // be written to a vector that no longer exists.
    Probe::journal = nullptr;
}

TEST_F(WorldTest, HiddenComponentsStartInTheFrameAfterTheyAreShownOrEnabled) {
    // Two ways of being hidden are set up: one probe is enabled but sits under an inactive parent,
    // the other is disabled itself on that same parent.
    GameObject* panel = w.createObject("Panel");
    GameObject* child = w.createObject("Child");
    child->transform().setParent(&panel->transform(), false);
    auto* shown = child->addComponent<Probe>();
    auto* off = panel->addComponent<Probe>();
    off->setEnabled(false);
    panel->setActive(false);
    for (int i = 0; i < 5; ++i)
        w.frame(0.02);
    EXPECT_EQ(shown->starts, 0);
    EXPECT_EQ(off->starts, 0);

    panel->setActive(true);
    // Showing the panel starts nothing by itself; the start comes with the next frame, directly
    // before the first update.
    EXPECT_EQ(shown->starts, 0);
    w.frame(0.02);
    EXPECT_EQ(shown->starts, 1);
    EXPECT_EQ(shown->updates, 1);
    // Its object is active by now, but the component is still disabled, and both are needed for a
    // start.
    EXPECT_EQ(off->starts, 0);

    off->setEnabled(true);
    w.frame(0.02);
    EXPECT_EQ(off->starts, 1);
    // Still 1: a component that has started doesn't start again in later frames.
    EXPECT_EQ(shown->starts, 1);
}

TEST_F(WorldTest, DestroyWaitsForTheEndOfTheFrameAndRefsReadEmpty) {
    GameObject* a = w.createObject("A");
    GameObject* child = w.createObject("Child");
    child->transform().setParent(&a->transform());
    Ref<GameObject> ra(a), rc(child);
    w.destroy(a);
    // Until the frame ends a destroyed object is still whole: references to it hold, and its child
    // can be found by name.
    EXPECT_TRUE(ra);
    EXPECT_EQ(w.find("Child"), child);
    w.frame(0.016);
    EXPECT_FALSE(ra);
    // The child was never destroyed by name; it goes with its parent, and references to it read
    // empty as well.
    EXPECT_FALSE(rc);
    EXPECT_EQ(w.find("Child"), nullptr);
}

TEST_F(WorldTest, FindSkipsInactiveAndFollowsRenames) {
    GameObject* a = w.createObject("Thing");
    GameObject* b = w.createObject("Thing");
    a->setActive(false);
    EXPECT_EQ(w.find("Thing"), b);
    b->setName("Other");
    // One object is renamed and the other inactive, so the name has no match left although an
    // object still carries it.
    EXPECT_EQ(w.find("Thing"), nullptr);
    a->setActive(true);
    EXPECT_EQ(w.find("Thing"), a);
    EXPECT_EQ(w.find("Other"), b);
}

// A kept answer of find is the answer find gives, after each change that could alter it.
TEST_F(WorldTest, KeptFindAnswersFollowEveryChangeOfTheObjects) {
    GameObject* parent = w.createObject("Parent");
    GameObject* first = w.createObject("Thing");
    first->transform().setParent(&parent->transform());
    GameObject* second = nullptr;
    // Lives across all steps on purpose, so that an answer kept from an earlier step would show up
    // as a wrong one in a later step.
    World::FoundObject kept;
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"nothing yet", [] {}},
        {"a second one", [&] { second = w.createObject("Thing"); }},
        {"the first switched off", [&] { first->setActive(false); }},
        {"its parent switched off", [&] { first->setActive(true), parent->setActive(false); }},
        {"its parent on again", [&] { parent->setActive(true); }},
        {"the first renamed", [&] { first->setName("Renamed"); }},
        {"the second destroyed", [&] { w.destroy(second), w.frame(0.016); }},
        {"the first named back", [&] { first->setName("Thing"); }},
        {"the world reset", [&] { w.reset(); }},
    };
    // The steps build on each other, so their order matters. After the second is destroyed the
    // first is still called "Renamed" and the answer is null; naming it back then checks that a
    // kept null is replaced too. The reset comes last because it invalidates the object pointers
    // the other steps use.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(w.find("Thing", kept), w.find("Thing"));
        EXPECT_EQ(w.find("Thing", kept), w.find("Thing")); // asked again, unchanged
    }
}

// A kept list of the objects with a tag is the list findAllWithTag gives, after each change that could alter
// it.
TEST_F(WorldTest, KeptTagListsFollowEveryChangeOfTheObjects) {
    GameObject* parent = w.createObject("Parent");
    GameObject* first = w.createObject("First");
    first->setTag("Way");
    first->transform().setParent(&parent->transform());
    GameObject* second = nullptr;
    std::vector<GameObject*> kept;
    // List and generation belong together: the generation tells which state of the objects the
    // list was made for. Starting with 0 and an empty list, the first call has to fill it, as
    // "First" already carries the tag.
    uint64_t generation = 0;
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"nothing yet", [] {}},
        {"a second one", [&] { second = w.createObject("Second"), second->setTag("Way"); }},
        {"the first switched off", [&] { first->setActive(false); }},
        {"its parent switched off", [&] { first->setActive(true), parent->setActive(false); }},
        {"its parent on again", [&] { parent->setActive(true); }},
        {"the first retagged", [&] { first->setTag("Untagged"); }},
        {"the first tagged back", [&] { first->setTag("Way"); }},
        {"the second destroyed", [&] { w.destroy(second), w.frame(0.016); }},
        {"the world reset", [&] { w.reset(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Made afresh in each step, this list is the measure for the kept one, order included.
        std::vector<GameObject*> now;
        w.findAllWithTag("Way", now);
        w.findAllWithTag("Way", kept, generation);
        EXPECT_EQ(kept, now);
        // False means that nothing has changed since the list was made, so a caller can skip work
        // that depends on it.
        EXPECT_FALSE(w.findAllWithTag("Way", kept, generation)); // asked again: kept as it was
        EXPECT_EQ(kept, now);
    }
}

TEST_F(WorldTest, TransformKeepsWorldPlacementWhenReparented) {
    GameObject* p = w.createObject("P");
    GameObject* c = w.createObject("C");
    p->transform().setPosition({10, 0, 0});
    p->transform().setRotation(Quat::euler(0, 90, 0));
    c->transform().setPosition({10, 0, 5});
    // With true the child stays where it is in the world and its local position is recomputed. It
    // stands 5 along world z from a parent turned by 90 degrees, which makes the local offset (-5,
    // 0, 0).
    c->transform().setParent(&p->transform(), true);
    Vec3 world = c->transform().position();
    EXPECT_NEAR(world.x, 10, 1e-4);
    EXPECT_NEAR(world.z, 5, 1e-4);
    // Yaw of +90 turns forward (z) to the right (x).
    Vec3 f = p->transform().forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
}

TEST_F(WorldTest, RoutinesWaitScaledTimeAndEndWithTheirObject) {
    GameObject* a = w.createObject("A");
    auto* p = a->addComponent<Probe>();
    p->startRoutine(p->countdown());
    // Two frames of 0.5 add up to exactly the one second the routine waits for, so it resumes in
    // the second frame and not before.
    w.frame(0.5);
    EXPECT_EQ(p->value, 0);
    w.frame(0.5);
    EXPECT_EQ(p->value, 100);
    w.frame(0.01);
    EXPECT_EQ(p->value, 200);

    p->value = 0;
    p->startRoutine(p->countdown());
    // Switching the object off ends its routines, and switching it on again does not bring them
    // back. The 2 seconds that follow would have been more than enough for the countdown to set a
    // value.
    a->setActive(false);
    a->setActive(true);
    w.frame(2.0);
    EXPECT_EQ(p->value, 0);
}

TEST_F(WorldTest, SceneLoadsWithReferencesTemplatesAndPersistentObjects) {
    ASSERT_TRUE(w.loadSceneNow("SampleA"));
    GameObject* holder = w.find("Holder");
    ASSERT_NE(holder, nullptr);
    auto* probe = holder->getComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->value, 7);
    EXPECT_EQ(probe->list, (std::vector<int>{1, 2, 3}));
    // References are written as data in the scene file and must point to live objects after
    // loading, also when the target sits in another object, as the peer does.
    ASSERT_TRUE(probe->other);
    EXPECT_EQ(probe->other->name(), "Target");
    ASSERT_TRUE(probe->peer);
    EXPECT_EQ(probe->peer->gameObject().name(), "Car");
    EXPECT_NE(w.findPath("Car/Wheel"), nullptr);
    w.markPersistent(*holder);
    w.loadScene("SampleB");
    w.frame(0.016);
    EXPECT_EQ(w.activeSceneName(), "SampleB");
    // Compares the pointer, not only the name: the persistent object itself is carried over.
    // "Target" was not marked and goes with its scene.
    EXPECT_EQ(w.find("Holder"), holder);
    EXPECT_EQ(w.find("Target"), nullptr);
}

TEST_F(WorldTest, BadSceneIsRefusedWithPlaceAndTheGameStaysPut) {
    ASSERT_TRUE(w.loadSceneNow("SampleB"));
    EXPECT_FALSE(w.loadSceneNow("BadField"));
    EXPECT_EQ(w.activeSceneName(), "SampleB");
    ASSERT_FALSE(Log::lines().empty());
    // The refusal is the last line logged. It has to name the file, the object and the field, so
    // that the bad value can be found without a debugger.
    const std::string msg = Log::lines().back().text;
    EXPECT_NE(msg.find("BadField.json:"), std::string::npos) << msg;
    EXPECT_NE(msg.find("object 'Holder'"), std::string::npos) << msg;
    EXPECT_NE(msg.find("TestProbe.value"), std::string::npos) << msg;
}

TEST_F(WorldTest, CopyOfALiveObjectKeepsFieldsAndInnerReferences) {
    ASSERT_TRUE(w.loadSceneNow("SampleA"));
    GameObject* car = w.find("Car");
    auto* copy = w.instantiate(*car, {5, 0, 0}, Quat::identity());
    ASSERT_NE(copy, nullptr);
    auto* p = copy->getComponent<Probe>();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->other);
    // A reference that pointed inside the original must point to the matching part of the copy;
    // otherwise the copy would act on the original's child.
    EXPECT_EQ(p->other.get(), &copy->transform().child(0)->gameObject());
    EXPECT_NEAR(copy->transform().position().x, 5, 1e-5);
}

} // namespace
