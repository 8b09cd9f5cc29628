// Components read and write the store every frame: those calls must not touch the heap.
#include "platform/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include "AllocationCounter.h"

namespace {

// Keys, text and the first write are set up before counting starts, since inserting them may
// allocate. The later texts are no longer than the first one.
TEST(PrefsAllocation, ReadsAndWritesOfExistingKeysAllocateNothing) {
    engine::PrefsStore store;
    ASSERT_TRUE(store.open(":memory:"));
    store.setInt("12ColorPackUnlocked", 0);
    store.setFloat("Coin", 3000);
    store.setString("ProfileUser", "a display name longer than the small-string buffer");
    store.flush();
    store.tick(0.0);

    // The reads feed this sum, which is checked at the end, so they cannot be dropped as unused.
    float sink = 0;
    const long before = testsupport::allocationsSoFar();
    for (int frame = 0; frame < 100; ++frame) {
        store.setInt("12ColorPackUnlocked", frame % 3);
        store.setFloat("Coin", 3000.0f + static_cast<float>(frame));
        store.setString("ProfileUser",
                        frame % 2 ? "Guest4711" : "a display name longer than the small-string");
        store.setInt("12ColorPackUnlocked", frame % 3); // unchanged
        sink = static_cast<float>(store.getInt("12ColorPackUnlocked")) + store.getFloat("Coin") +
               static_cast<float>(store.getInt("missing"));
        // Time gets no further than 0.099 s, so no write falls into the counted part and the store
        // ends dirty.
        store.tick(0.001 * frame); // under a second: nothing to write yet
    }
    EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
    EXPECT_NE(sink, 0.0f);
    EXPECT_TRUE(store.dirty());
}

} // namespace
