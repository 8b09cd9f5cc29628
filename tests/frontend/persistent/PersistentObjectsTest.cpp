/*
 * Checks how an accessor component gives access to the persistent objects and how a finder takes a
 * copy of their list. Adding the accessor registers it as Instance, and the finder gets its list
 * during a frame, which stays empty without an accessor. The world is shared, so each test begins
 * and ends with a full reset.
 */
#include <gtest/gtest.h>

#include "frontend/DontdestroyOnLoadAccessor.h"
#include "frontend/FindDontDestroyOnLoad.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace engine;

class PersistentObjects : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        engine::GameLoop::resetAll();
    }
    void TearDown() override { engine::GameLoop::resetAll(); }
    World& w = World::instance();
};

TEST_F(PersistentObjects, DestroyingEverythingEndsTheRegistrationUntilTheNextAccessor) {
    auto* first = w.createObject("Keeper")->addComponent<DontdestroyOnLoadAccessor>();
    EXPECT_EQ(DontdestroyOnLoadAccessor::Instance(), first);
    w.destroyAll();
    w.frame(0.016);
    EXPECT_EQ(DontdestroyOnLoadAccessor::Instance(), nullptr);
    auto* next = w.createObject("Keeper2")->addComponent<DontdestroyOnLoadAccessor>();
    EXPECT_EQ(DontdestroyOnLoadAccessor::Instance(), next);
    // Adding the component also renames its object: "Keeper2" is gone.
    EXPECT_EQ(next->gameObject().name(), "DontdestroyOnLoadAccessor");
    EXPECT_TRUE(next->gameObject().isPersistent());
}

TEST_F(PersistentObjects, ListIsASnapshotWhoseDestroyedEntriesReadEmpty) {
    auto* accessor = w.createObject("Keeper")->addComponent<DontdestroyOnLoadAccessor>();
    GameObject* kept = w.createObject("CustmizeTool");
    // Marked before the frame in which the finder fills its list; "Later" comes after it and is
    // missing there.
    w.markPersistent(*kept);
    auto* finder = w.createObject("Finder")->addComponent<FindDontDestroyOnLoad>();
    w.frame(0.016);
    ASSERT_EQ(finder->rootsFromDontDestroyOnLoad.size(), 2u);
    GameObject* later = w.createObject("Later");
    w.markPersistent(*later);
    w.destroy(kept);
    w.frame(0.016);
    // Still two entries: "Later" was not added, and the destroyed object keeps its place as an
    // empty handle.
    ASSERT_EQ(finder->rootsFromDontDestroyOnLoad.size(), 2u);
    EXPECT_EQ(finder->rootsFromDontDestroyOnLoad[0].get(), &accessor->gameObject());
    EXPECT_FALSE(finder->rootsFromDontDestroyOnLoad[1]);
    EXPECT_EQ(accessor->GetAllRootsOfDontDestroyOnLoad().size(), 2u); // accessor and "Later"
}

TEST_F(PersistentObjects, WithoutAnAccessorTheFinderGetsNothing) {
    auto* finder = w.createObject("Finder")->addComponent<FindDontDestroyOnLoad>();
    w.frame(0.016);
    EXPECT_TRUE(finder->rootsFromDontDestroyOnLoad.empty());
}
