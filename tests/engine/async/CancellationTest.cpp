/*
 * Checks what becomes of suspended coroutines when the thing they wait on, or the thing that holds
 * them, goes away: an abandoned source, a cancelled task, a destroyed world or a destroyed
 * behaviour. The evidence is of two kinds. A trace or flag written only after a wait shows whether
 * a body was resumed, and the use count of a shared pointer held by the frames shows whether they
 * were freed. The last test runs behaviour work with its owner alive, so the silence in the test
 * before it cannot come from work that never runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
namespace {

// Three engine tasks awaiting each other down to a completion source; `keep` is held by every
// frame, so its use count shows which frames are still alive.
Task<int> Leaf(TaskCompletionSource<int>& source, std::shared_ptr<int> keep,
               std::vector<std::string>& trace) {
    int value = co_await source.GetTask();
    // Reached only when the wait yields a value; a cancelled wait leaves the trace untouched.
    trace.push_back("leaf ran on " + std::to_string(*keep));
    co_return value;
}
Task<int> Middle(TaskCompletionSource<int>& source, std::shared_ptr<int> keep,
                 std::vector<std::string>& trace) {
    int value = co_await Leaf(source, keep, trace);
    trace.push_back("middle ran on");
    co_return value;
}
Task<void> Top(TaskCompletionSource<int>& source, std::shared_ptr<int> keep,
               std::vector<std::string>& trace) {
    co_await Middle(source, keep, trace);
    trace.push_back("top ran on");
}

TEST(TaskCancellation, AnAbandonedSourceFreesADroppedChainWithoutResumingIt) {
    TaskCompletionSource<int> source;
    auto keep = std::make_shared<int>(1);
    std::vector<std::string> trace;
    (void)Top(source, keep, trace);
    // The test's own pointer makes the fourth. All three frames exist already, because each body
    // runs at once until the leaf suspends on the source.
    EXPECT_EQ(keep.use_count(), 4) << "three frames hold it while they wait";
    source.Abandon();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(keep.use_count(), 1) << "every frame of the chain was freed";
    EXPECT_FALSE(source.TrySetResult(5)) << "an abandoned source cannot complete later";
}

TEST(TaskCancellation, AHeldChainIsCancelledAndFreedWhenItsHolderDropsIt) {
    TaskCompletionSource<int> source;
    auto keep = std::make_shared<int>(1);
    std::vector<std::string> trace;
    std::optional<Task<void>> held(Top(source, keep, trace));
    source.Abandon();
    // The holder still owns the top task, so its cancelled state can be read here even though
    // nothing was resumed.
    ASSERT_TRUE(held->IsCompleted());
    EXPECT_TRUE(held->IsCanceled());
    EXPECT_THROW(held->Result(), TaskCanceled);
    EXPECT_TRUE(trace.empty());
    held.reset();
    EXPECT_EQ(keep.use_count(), 1);
}

TEST(TaskCancellation, CancellingTheTopFreesEveryTaskItAwaitsAndLeavesTheSourceHarmless) {
    TaskCompletionSource<int> source;
    auto keep = std::make_shared<int>(1);
    std::vector<std::string> trace;
    Task<void> top = Top(source, keep, trace);
    // Frees the frames from the top down while the source is still pending, so the count falls
    // from 4 to 1 at once.
    top.Cancel();
    EXPECT_EQ(keep.use_count(), 1);
    // The leaf's wait was forgotten with its frame: completing the source now resumes nothing.
    EXPECT_TRUE(source.TrySetResult(5));
    EXPECT_TRUE(trace.empty());
}

Task<void> WaitThenMark(World& world, double seconds, std::shared_ptr<int> keep, bool& marked) {
    co_await world.Delay(seconds);
    // Would become true on any resumption, since the pointer holds 1 in these tests.
    marked = *keep == 1;
}

TEST(TaskCancellation, ATaskWaitingOnADestroyedWorldIsFreedNotResumed) {
    auto keep = std::make_shared<int>(1);
    bool marked = false;
    {
        // The world ends one second into a wait of five, so the wakeup can never come due.
        World world;
        (void)WaitThenMark(world, 5, keep, marked);
        world.Step(1);
        // One count is the test's own and the other belongs to the waiting frame.
        EXPECT_EQ(keep.use_count(), 2);
    }
    EXPECT_FALSE(marked);
    EXPECT_EQ(keep.use_count(), 1);
}

TEST(TaskCancellation, ATaskFreedWhileItWaitsIsForgottenByTheWorld) {
    World world;
    auto keep = std::make_shared<int>(1);
    bool marked = false;
    std::optional<Task<void>> held(WaitThenMark(world, 0.5, keep, marked));
    // The wakeup at 0.5 is still ahead, and the step of 1 goes past it. An entry left in the
    // scheduler would refer to a frame that no longer exists.
    held->Cancel();
    world.Step(1);
    EXPECT_FALSE(marked);
    EXPECT_EQ(keep.use_count(), 1);
    EXPECT_EQ(world.GetScheduler().PendingWakeupCount(), 0u);
}

// A behaviour whose two coroutines use its own members after their waits, so they may run on only
// while it exists. The trace pointer must be set before either one resumes, because it is used
// without a null check.
class Awaiting : public Behaviour {
  public:
    using Behaviour::Behaviour;
    std::vector<std::string>* trace = nullptr;

    Task<void> AwaitReply(TaskCompletionSource<int>& reply) {
        const int value = co_await reply.GetTask();
        trace->push_back(GetGameObject().Name() + " got " + std::to_string(value));
    }
    Task<void> AwaitDelay() {
        co_await GetWorld().Delay(2);
        trace->push_back(GetGameObject().Name() + " waited");
    }
};

// Each kind of work a behaviour can leave pending when it is destroyed; stepping the clock (and
// completing the reply) afterwards must run none of it.
TEST(TaskCancellation, WorkOfADestroyedBehaviourDoesNothingAfterwards) {
    World world;
    std::vector<std::string> trace;
    TaskCompletionSource<int> reply;
    GameObject& object = world.CreateObject("Screen");
    Awaiting& owner = object.AddComponent<Awaiting>();
    owner.trace = &trace;
    owner.RunTask(owner.AwaitReply(reply));
    owner.RunTask(owner.AwaitDelay());
    // This call and both tweens are due at 1 and the delay at 2, so all are still pending when the
    // object is destroyed, and all would fall due within the final step of 5.
    owner.Invoke([&trace] { trace.push_back("timed call"); }, 1);
    world.Get<TweenSystem>().Scale(object, 2.0f, 1).OnComplete([&trace] { trace.push_back("tween ended"); });
    // A tween on another object that calls back into the owner: the callback goes quiet with it.
    GameObject& other = world.CreateObject("Elsewhere");
    world.Get<TweenSystem>().Scale(other, 2.0f, 1).OnComplete(owner.WhileAlive([&trace] {
        trace.push_back("tween elsewhere reached the owner");
    }));
    std::function<void(int)> callback =
        owner.WhileAlive([&trace](int value) { trace.push_back("callback " + std::to_string(value)); });
    world.Step(0.1);
    // Only the two tasks given to RunTask count here; the timed call and the tweens do not.
    EXPECT_EQ(owner.RunningTaskCount(), 2u);
    // Shows that the wrapper passes calls through while the owner lives, so the silence of the
    // second call is due to the destruction.
    callback(1);

    world.Destroy(object);
    world.Step(0.1);
    reply.TrySetResult(7);
    callback(2);
    world.Step(5);
    EXPECT_EQ(trace, std::vector<std::string>({"callback 1"}));
    EXPECT_EQ(world.GetScheduler().PendingWakeupCount(), 0u);
}

TEST(TaskCancellation, ALiveBehavioursWorkRunsToTheEnd) {
    World world;
    std::vector<std::string> trace;
    TaskCompletionSource<int> reply;
    Awaiting& owner = world.CreateObject("Screen").AddComponent<Awaiting>();
    owner.trace = &trace;
    owner.RunTask(owner.AwaitReply(reply));
    owner.RunTask(owner.AwaitDelay());
    // The reply arrives before the clock moves, so its line comes first; the delay ends at 2,
    // within the step of 3.
    reply.TrySetResult(7);
    world.Step(3);
    EXPECT_EQ(trace, std::vector<std::string>({"Screen got 7", "Screen waited"}));
    EXPECT_EQ(owner.RunningTaskCount(), 0u);
}

}  // namespace
}  // namespace engine
