/*
 * Checks that Task coroutines can wait on a world's clock and frames, and that the world's
 * stepping resumes them.
 */
#include <gtest/gtest.h>

#include "engine/async/Task.h"
#include "engine/core/World.h"

namespace engine {
namespace {

Task<int> CountdownAfter(World& world, double seconds, int& stage) {
    stage = 1;
    co_await world.Delay(seconds);
    stage = 2;
    co_await world.NextFrame();
    stage = 3;
    co_return 42;
}

TEST(TaskWait, TasksWaitOnGameTimeAndResumeDuringTheFrame) {
    World world;
    int stage = 0;
    Task<int> task = CountdownAfter(world, 1.0, stage);
    EXPECT_EQ(stage, 1);  // hot: ran up to its first wait
    world.Step(0.99);
    EXPECT_EQ(stage, 1);
    // Game time reaches 1.01, past the delay. The NextFrame wait begun during this frame must not
    // finish in it, so stage 3 needs another.
    world.RunFrame(0.02);
    EXPECT_EQ(stage, 2);
    world.RunFrame(0.016);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 42);
}

TEST(TaskWait, ADroppedWaitingTaskStillFinishes) {
    World world;
    int stage = 0;
    // No Task object remains, so the waiting coroutine must stay alive without one.
    static_cast<void>(CountdownAfter(world, 0.5, stage));  // dropped at once
    world.Step(1.0);
    EXPECT_EQ(stage, 3);
}

}  // namespace
}  // namespace engine
