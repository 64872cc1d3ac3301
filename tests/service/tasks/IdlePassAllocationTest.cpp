/*
 * Holds a pass with nothing due to zero allocations, counted over 500 ticks on a clock the test
 * moves by hand.
 */
#include <gtest/gtest.h>

#include "engine/support/AllocationCounter.h"
#include "service/tasks/TimesTaskManager.h"

namespace QuorexCloud {
namespace {

engine::Task<void> Nothing() {
    co_return;
}

TEST(TimesTaskManager, AnIdlePassAllocatesNothing) {
    std::int64_t now = 0;
    TimesTaskManager manager([&] { return now; });
    for (int i = 0; i < 3; ++i) {
        manager.AddTask(0, 15000, 0, [] { return Nothing(); });
    }
    manager.AddTask(60000, 0, 1, [] { return Nothing(); });
    manager.TickFromHost();  // the periodic jobs run once; from here on nothing is due
    now += 20;

    {
        // The clock goes from 20 to 10020 ms here, short of the 15000 ms interval and the 60000 ms
        // delay, so no job falls due while counting.
        engine::testing::AllocationScope allocations;
        for (int pass = 0; pass < 500; ++pass) {
            manager.TickFromHost();
            now += 20;
        }
        EXPECT_EQ(allocations.Count(), 0u);
    }
    EXPECT_EQ(manager.TaskCount(), 4u);
}

}  // namespace
}  // namespace QuorexCloud
