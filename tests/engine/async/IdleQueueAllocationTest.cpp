/*
 * Checks that draining an empty queue allocates nothing once three rounds of 32 posts, 96 runs in
 * all, have passed through it and given its storage a chance to grow.
 */
#include <gtest/gtest.h>

#include "engine/async/MainThreadQueue.h"
#include "engine/support/AllocationCounter.h"

namespace engine {
namespace {

TEST(MainThreadQueue, AnIdleDrainAfterBusyFramesAllocatesNothing) {
    MainThreadQueue queue;
    int runs = 0;
    for (int frame = 0; frame < 3; ++frame) {
        for (int i = 0; i < 32; ++i) {
            queue.Post([&runs] { ++runs; });
        }
        queue.Drain();
    }
    ASSERT_EQ(runs, 96);

    testing::AllocationScope allocations;
    for (int frame = 0; frame < 100; ++frame) {
        queue.Drain();
    }
    EXPECT_EQ(allocations.Count(), 0u);
}

}  // namespace
}  // namespace engine
