/*
 * Checks the producing side of a task: a source hands out one task and completes it once, with a
 * value or an exception, before or after the task is taken. The Try forms refuse a second
 * completion by returning false, while SetResult throws. When the last copy of an uncompleted
 * source goes away, its task faults with BrokenPromise, so an awaiter is not left waiting.
 */
#include "engine/async/TaskCompletionSource.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(TaskCompletionSource, CompletesOnceAndRefusesASecondCompletion) {
    TaskCompletionSource<int> source;
    auto task = source.GetTask();
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_TRUE(source.TrySetResult(5));
    EXPECT_FALSE(source.TrySetResult(6));
    EXPECT_FALSE(source.TrySetException(std::make_exception_ptr(std::runtime_error("late"))));
    EXPECT_THROW(source.SetResult(7), std::logic_error);
    EXPECT_THROW((void)source.GetTask(), std::logic_error);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 5);
}

TEST(TaskCompletionSource, ATaskTakenAfterCompletionIsAlreadyComplete) {
    TaskCompletionSource<int> source;
    source.SetResult(9);
    auto task = source.GetTask();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 9);
}

TEST(TaskCompletionSource, SetExceptionFaultsTheTask) {
    TaskCompletionSource<> source;
    auto task = source.GetTask();
    source.SetException(std::make_exception_ptr(std::runtime_error("no fill")));
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::runtime_error);
}

TEST(TaskCompletionSource, DestroyingAnUncompletedSourceFaultsItsTaskInsteadOfHanging) {
    std::optional<TaskCompletionSource<int>> source(std::in_place);
    auto copy = *source;
    auto task = source->GetTask();
    source.reset();
    EXPECT_FALSE(task.IsCompleted()) << "a copy still holds the completion";
    { auto last = std::move(copy); }
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), BrokenPromise);

    ScopedLogCapture log;
    {
        TaskCompletionSource<int> forgotten;
        // Locals are destroyed in reverse order, so the task goes first and the source then has
        // nobody to tell; the fault is logged instead.
        auto dropped = forgotten.GetTask();
    }
    EXPECT_TRUE(log.Contains("destroyed before it completed"));
}

TEST(TaskCompletionSource, AnAwaiterMayDestroyTheSourceWhileItIsBeingCompleted) {
    auto source = std::make_unique<TaskCompletionSource<int>>();
    int seen = 0;
    // Everything the coroutine needs is passed as a parameter, because parameters live in its
    // frame while this temporary closure is gone after the call.
    auto waiter = [](Task<int> input, std::unique_ptr<TaskCompletionSource<int>>& owner, int& out) -> Task<> {
        out = co_await std::move(input);
        owner.reset();
    }(source->GetTask(), source, seen);
    // Resumes the waiter inside this call, and the waiter destroys the source, so SetResult must
    // not touch its own object after resuming.
    source->SetResult(3);
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(source, nullptr);
    EXPECT_TRUE(waiter.IsCompleted());
}

}  // namespace
}  // namespace engine
