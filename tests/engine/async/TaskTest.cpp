/*
 * Pins down when a task's body runs, how long its coroutine frame lives and where its exceptions
 * go. A body starts at the call and runs to its first real wait; completing the source then
 * resumes the chain within that call, innermost first. Dropping or replacing a task object does
 * not stop its body, whose frame is freed when it finishes. A fault is rethrown to whoever awaits
 * the task or asks for its result, and is logged if the task was dropped.
 */
#include "engine/async/Task.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Counts destructions so a test can see that a coroutine frame was really freed.
struct FrameProbe {
    // Points at a counter in the test, which must outlive the frame holding this probe.
    int* destroyed;
    ~FrameProbe() { ++*destroyed; }
};

Task<int> Leaf(TaskCompletionSource<int>& source, std::vector<std::string>& trace) {
    trace.push_back("leaf starts");
    int value = co_await source.GetTask();
    trace.push_back("leaf resumes");
    // Each level changes the value, so the final result proves that all three ran: 4 becomes 5
    // here, 50 in the middle and the text "50" at the top.
    co_return value + 1;
}

Task<int> Middle(TaskCompletionSource<int>& source, std::vector<std::string>& trace) {
    trace.push_back("middle starts");
    int value = co_await Leaf(source, trace);
    trace.push_back("middle resumes");
    co_return value * 10;
}

Task<std::string> Top(TaskCompletionSource<int>& source, std::vector<std::string>& trace) {
    trace.push_back("top starts");
    int value = co_await Middle(source, trace);
    trace.push_back("top resumes");
    co_return std::to_string(value);
}

TEST(Task, RunsAtOnceUpToItsFirstSuspensionAndResumesAThreeLevelChainInOrder) {
    TaskCompletionSource<int> source;
    std::vector<std::string> trace;
    auto top = Top(source, trace);

    EXPECT_EQ(trace, (std::vector<std::string>{"top starts", "middle starts", "leaf starts"}));
    EXPECT_FALSE(top.IsCompleted());
    // Asking a pending task for its result throws at once instead of waiting.
    EXPECT_THROW(top.Result(), std::logic_error);

    source.SetResult(4);

    EXPECT_EQ(trace, (std::vector<std::string>{"top starts", "middle starts", "leaf starts", "leaf resumes",
                                               "middle resumes", "top resumes"}));
    ASSERT_TRUE(top.IsCompleted());
    EXPECT_FALSE(top.IsFaulted());
    EXPECT_EQ(top.Result(), "50");
}

TEST(Task, AwaitingAnAlreadyCompletedTaskDoesNotSuspend) {
    auto outer = []() -> Task<int> {
        // Neither await suspends, so the body has reached its co_return by the time the call
        // returns, with no source to complete.
        int a = co_await Task<int>::FromResult(2);
        co_await Task<>::FromResult();
        co_return a + 1;
    }();
    ASSERT_TRUE(outer.IsCompleted());
    EXPECT_EQ(outer.Result(), 3);
}

Task<void> Worker(Task<int> input, int* destroyed, int* seen) {
    // As a local of the body, the probe is destroyed when the body ends and also if the suspended
    // frame is destroyed early, so the counter reveals both.
    FrameProbe probe{destroyed};
    *seen = co_await std::move(input);
}

TEST(Task, ADroppedTaskKeepsRunningAndFreesItsFrameWhenItFinishes) {
    TaskCompletionSource<int> source;
    int destroyed = 0;
    int seen = 0;
    { auto dropped = Worker(source.GetTask(), &destroyed, &seen); }
    EXPECT_EQ(destroyed, 0) << "the frame must survive the task object";

    ScopedLogCapture log;
    source.SetResult(7);
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(destroyed, 1);
    // A dropped task that succeeds leaves no message; only faults are reported.
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Task, ATaskReassignedWhileSuspendedIsDetachedNotDestroyed) {
    TaskCompletionSource<int> source;
    int destroyed = 0;
    int seen = 0;
    auto task = Worker(source.GetTask(), &destroyed, &seen);
    // The old task is let go while suspended. Destroying its frame here would raise the counter
    // early and leave `seen` at 0.
    task = Task<>::FromResult();
    EXPECT_EQ(destroyed, 0);
    source.SetResult(3);
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(destroyed, 1);
}

// Fails only once its input completes, so a test can decide whether the task is awaited, held or
// already dropped at the moment of the fault.
Task<int> FailsAfter(Task<int> input) {
    co_await std::move(input);
    throw std::runtime_error("reel jammed");
}

TEST(Task, AwaitingAFaultedTaskRethrowsAndResultRethrowsToo) {
    TaskCompletionSource<int> source;
    auto catcher = [](Task<int> inner) -> Task<std::string> {
        try {
            co_await std::move(inner);
        } catch (const std::runtime_error& error) {
            co_return std::string("caught ") + error.what();
        }
        co_return "nothing thrown";
    };
    ScopedLogCapture log;
    auto outer = catcher(FailsAfter(source.GetTask()));
    source.SetResult(1);
    ASSERT_TRUE(outer.IsCompleted());
    EXPECT_EQ(outer.Result(), "caught reel jammed");
    EXPECT_TRUE(log.Lines().empty()) << "an observed fault is not reported again";

    TaskCompletionSource<int> second;
    // Nobody awaits this one; the held task keeps the fault until Result rethrows it.
    auto faulted = FailsAfter(second.GetTask());
    second.SetResult(1);
    EXPECT_TRUE(faulted.IsFaulted());
    EXPECT_THROW(faulted.Result(), std::runtime_error);
}

Task<void> ThrowsAtOnce() {
    throw std::runtime_error("bad table row");
    // Never reached, but its presence makes this function a coroutine, so the exception is stored
    // in the task instead of leaving the call.
    co_return;
}

TEST(Task, ADroppedFaultIsLoggedWhetherItHappensBeforeOrAfterTheDrop) {
    ScopedLogCapture log;
    { auto dropped = ThrowsAtOnce(); }
    EXPECT_TRUE(log.Contains("bad table row"));

    TaskCompletionSource<int> source;
    { auto dropped = FailsAfter(source.GetTask()); }
    EXPECT_FALSE(log.Contains("reel jammed"));
    // The fault happens now, when no task object is left to keep it, so it has to be logged as the
    // body ends.
    source.SetResult(0);
    ASSERT_TRUE(log.Contains("reel jammed"));
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.level, LogLevel::Error);
    }
}

TEST(Task, CarriesMoveOnlyResultsAndVoid) {
    TaskCompletionSource<std::unique_ptr<int>> source;
    auto owner = [](Task<std::unique_ptr<int>> input) -> Task<std::unique_ptr<int>> {
        auto value = co_await std::move(input);
        *value += 1;
        // Returning a local moves it out, which a unique_ptr requires.
        co_return value;
    }(source.GetTask());
    source.SetResult(std::make_unique<int>(41));
    ASSERT_TRUE(owner.IsCompleted());
    // Reading the result does not take it away, so it can be read again on the next line.
    ASSERT_NE(owner.Result(), nullptr);
    EXPECT_EQ(*owner.Result(), 42);

    TaskCompletionSource<> done;
    bool after = false;
    auto waiter = [](Task<> input, bool& flag) -> Task<> {
        co_await std::move(input);
        flag = true;
    }(done.GetTask(), after);
    EXPECT_FALSE(after);
    // Resumes the waiter before returning, which is why the flag can be checked straight away.
    done.SetResult();
    EXPECT_TRUE(after);
    EXPECT_TRUE(waiter.IsCompleted());
    EXPECT_NO_THROW(waiter.Result());
}

}  // namespace
}  // namespace engine
