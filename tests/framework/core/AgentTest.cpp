/*
 * Drives the agent and its thread queue through a simulated world and checks when callbacks,
 * delayed calls, routines and worker results run. Work is handed over through the LumbraApp
 * accessors, then Frames or world->Step moves time on, and the order recorded in calls or a
 * counter is compared. Nothing queued is expected to run until a frame does, so each check follows
 * a frame or step. The two worker tests also use real threads, and they synchronise with promises,
 * a shared gate and a polled running count.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "framework/core/agent/MonoManager.h"
#include "framework/core/agent/ThreadManager.h"
#include "framework/support/FrameworkFixture.h"

namespace Vrel {
namespace {

class AgentTest : public testing::FrameworkFixture {
  protected:
    // The pointer is dereferenced unchecked, so an agent has to exist before a test body asks for
    // it.
    MonoAgent& Agent() { return *LumbraApp::Mono().Agent(); }
    std::vector<std::string> calls;
};

TEST_F(AgentTest, HooksCarryTheEngineTicksAndNotifications) {
    MonoManager& mono = LumbraApp::Mono();
    mono.AddFixedUpdate([this] { calls.push_back("fixed"); });
    mono.AddUpdate([this] { calls.push_back("update"); });
    mono.AddLateUpdate([this] { calls.push_back("late"); });
    mono.AddApplicationPause([this](bool paused) { calls.push_back(paused ? "pause" : "resume"); });
    mono.AddApplicationQuit([this] { calls.push_back("quit"); });
    world->RunFrame(0.02);
    world->SetPaused(true);
    world->SetPaused(false);
    world->Quit();
    EXPECT_EQ(calls, (std::vector<std::string>{"fixed", "update", "late", "pause", "resume", "quit"}));

    // Removing a hook rebuilt from the same object and member takes it out.
    calls.clear();
    struct Counter {
        int n = 0;
        void Tick() { ++n; }
    } counter;
    // The action is built afresh here and again for the removal, so taking it out relies on
    // equality of object and member, not on a kept copy. The count of 2 comes from the two frames
    // before the removal; the two after it add nothing.
    mono.AddUpdate(LuGameAction<>::From(&counter, &Counter::Tick));
    Frames(2);
    mono.RemoveUpdate(LuGameAction<>::From(&counter, &Counter::Tick));
    Frames(2);
    EXPECT_EQ(counter.n, 2);
}

TEST_F(AgentTest, QueuedActionsRunInTheNextFrameAndFailuresDoNotStopTheOthers) {
    engine::ScopedLogCapture capture;
    MonoAgent& agent = Agent();
    // Queued twice below under one name to show that equal actions are not merged: each entry runs
    // once.
    std::function<void()> twin = [this] { calls.push_back("twin"); };
    // A delay this small counts as immediate. That is why "soon" comes out ahead of "outer", which
    // was queued later with delay 0, and ahead of "past", whose delay is negative.
    agent.DelayCall([this] { calls.push_back("soon"); }, 0.0005f);
    agent.DelayCall([this] { calls.push_back("past"); }, -1.0f);
    agent.DelayCall(twin, -0.5f);
    agent.DelayCall(twin, -0.5f);
    agent.DelayCall([] { throw std::runtime_error("immediate failed"); }, 0);
    agent.DelayCall([] { throw std::runtime_error("delayed failed"); }, -0.5f);
    agent.DelayCall(
        [this] {
            calls.push_back("outer");
            // Queued while the agent is already running its actions, so it has to wait for the
            // next frame. Running it in the same pass would let an action that requeues itself
            // hold up the frame forever.
            LumbraApp::Mono().RunInGameThread([this] { calls.push_back("inner"); }, 0);
        },
        0);
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"soon", "outer", "past", "twin", "twin"}));
    EXPECT_TRUE(capture.Contains("immediate failed"));
    EXPECT_TRUE(capture.Contains("delayed failed"));
    Frames(1);
    EXPECT_EQ(calls.back(), "inner");

    calls.clear();
    agent.DelayCall([this] { calls.push_back("later"); }, 0.5f);
    // The steps add up to 0.45 and then 0.55, one on each side of the 0.5 delay.
    world->Step(0.45);
    EXPECT_TRUE(calls.empty());
    world->Step(0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"later"}));
}

TEST_F(AgentTest, NamedRoutinesStopTogether) {
    int ticks = 0;
    // A coroutine made from a lambda reaches its captures through the closure object, so the
    // closure must stay a named local that outlives the frames run here.
    auto counting = [&ticks]() -> engine::Routine {
        while (true) {
            ++ticks;
            co_await engine::NextFrame();
        }
    };
    MonoManager& mono = LumbraApp::Mono();
    mono.StartRoutine(counting(), "pair");
    mono.StartRoutine(counting(), "pair");
    Frames(1);
    const int afterOneFrame = ticks;
    // Two ticks for each of the two routines: one up to its first co_await and one when the frame
    // resumes it.
    EXPECT_EQ(afterOneFrame, 4);
    mono.StopRoutine("pair");
    Frames(2);
    EXPECT_EQ(ticks, afterOneFrame);
    // Stopping a name does not bar it from being used again.
    mono.StartRoutine(counting(), "pair");
    Frames(1);
    EXPECT_GT(ticks, afterOneFrame);
    // A name that no routine was started under has to be accepted without throwing.
    mono.StopRoutine("never used");
}

TEST_F(AgentTest, ARoutineStopsByItsFrameAndOnlyThatOne) {
    std::vector<int> ticks(2, 0);
    auto counting = [&ticks](int which) -> engine::Routine {
        while (true) {
            ++ticks[which];
            co_await engine::NextFrame();
        }
    };
    MonoManager& mono = LumbraApp::Mono();
    engine::Routine first = counting(0);
    // The handle is taken before the move, because the moved-from Routine no longer speaks for the
    // frame.
    const auto frame = first.Handle();
    mono.StartRoutine(std::move(first));
    mono.StartRoutine(counting(1), "other");
    Frames(1);
    mono.StopRoutine(frame);
    const std::vector<int> atStop = ticks;
    Frames(2);
    EXPECT_EQ(ticks[0], atStop[0]);
    EXPECT_EQ(ticks[1], atStop[1] + 2) << "the other routine runs on";

    // The agent's frames only: a routine that some other behaviour runs is not the agent's to stop.
    auto& holder = world->CreateObject("Holder").AddComponent<engine::Behaviour>();
    engine::Routine foreign = counting(0);
    const auto foreignFrame = foreign.Handle();
    holder.StartRoutine(std::move(foreign));
    mono.StopRoutine(foreignFrame);
    // A null handle matches no routine and must be ignored, leaving the holder's routine to tick
    // once more in the next frame.
    mono.StopRoutine(std::coroutine_handle<>{});
    const int foreignTicks = ticks[0];
    Frames(1);
    EXPECT_EQ(ticks[0], foreignTicks + 1);
}

TEST_F(AgentTest, ClearEmptiesHooksAndQueuesButKeepsTheAgent) {
    int runs = 0;
    LumbraApp::Mono().AddUpdate([&runs] { ++runs; });
    Agent().DelayCall([&runs] { ++runs; }, 1.0f);
    LumbraApp::Mono().Clear();
    // Two seconds go well past the delay of 1, so a call that survived Clear would show up in
    // runs, just as the update hook would.
    world->Step(2);
    EXPECT_EQ(runs, 0);
    EXPECT_NE(world->Find("[Nuvrel]"), nullptr);
}

TEST_F(AgentTest, WorkerResultsComeBackOnTheMainThread) {
    engine::ScopedLogCapture capture;
    ThreadManager& threads = LumbraApp::Thread();
    ASSERT_NE(threads.threadMono(), nullptr);
    const auto mainThread = std::this_thread::get_id();
    std::promise<void> queued;
    std::thread::id ranOn;
    threads.RunAsync([&] {
        threads.RunInMainThread([] { throw std::runtime_error("worker result failed"); });
        threads.RunInMainThread([&] { ranOn = std::this_thread::get_id(); });
        threads.RunInMainThread([&] { calls.push_back("delayed"); }, 0.5f);
        // Signalled last, so all three actions are already queued when the main thread wakes and
        // runs its frame.
        queued.set_value();
    });
    queued.get_future().wait();
    // One frame runs both immediate actions, the second in spite of the first one's exception. The
    // 0.5 delay has not passed yet, and the 0.6 step below gets it done.
    Frames(1);
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_TRUE(capture.Contains("worker result failed"));
    EXPECT_TRUE(calls.empty());
    world->Step(0.6);
    EXPECT_EQ(calls, (std::vector<std::string>{"delayed"}));
}

TEST_F(AgentTest, RunAsyncWaitsWhileSixWorkersAreBusy) {
    ThreadManager& threads = LumbraApp::Thread();
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<int> started{0};
    for (int i = 0; i < ThreadManager::kMaxThreads; ++i) {
        // Each worker holds its own copy of the shared future and blocks on it, which keeps every
        // slot taken until release is set.
        threads.RunAsync([&, gate] {
            ++started;
            gate.wait();
        });
    }
    std::atomic<bool> seventhReturned{false};
    // The extra call needs a thread of its own, since RunAsync blocks its caller while no slot is
    // free.
    std::thread caller([&] {
        threads.RunAsync([] { throw std::runtime_error("swallowed"); });
        seventhReturned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_FALSE(seventhReturned.load());
    EXPECT_EQ(threads.runningCount(), ThreadManager::kMaxThreads);
    release.set_value();
    caller.join();
    EXPECT_TRUE(seventhReturned.load());
    // The workers write to locals of this test, so it may not return before they finish. Reaching
    // zero also shows that the action that threw gave its slot back.
    while (threads.runningCount() != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(started.load(), ThreadManager::kMaxThreads);
}

}  // namespace
}  // namespace Vrel
