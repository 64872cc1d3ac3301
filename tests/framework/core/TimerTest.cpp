/*
 * Drives the timer manager through simulated frames and checks on which tick, or at which clock
 * time, its callbacks run. A test creates timers through Timers(), advances the world with Frames
 * or Step, then looks at what the callbacks recorded and which handles the manager still contains.
 * Callbacks write to locals of the test body, so a timer must not tick once those locals are gone.
 * The last cases change timers from inside a callback, in the middle of a pass.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/core/timer/TimerManager.h"
#include "framework/support/FrameworkFixture.h"

namespace Vrel {
namespace {

class TimerTest : public testing::FrameworkFixture {
  protected:
    TimerManager& Timers() { return LumbraApp::Timer(); }
    // Frames (one per-frame tick each) at which the callback ran, counted from creation.
    std::vector<int> FramesCalled(const std::function<ITimerOperation(LuGameAction<>)>& make, int frames) {
        std::vector<int> called;
        int frame = 0;
        // The callback reads frame when it runs, so a call during creation would be recorded as 0.
        ITimerOperation timer = make([&] { called.push_back(frame); });
        for (frame = 1; frame <= frames; ++frame) {
            Frames(1);
        }
        // The callback holds references to called and frame, so the timer has to go before they
        // do.
        Timers().Remove(timer);
        return called;
    }
};

TEST_F(TimerTest, FrameTimersFireAtTheSpecifiedTicks) {
    struct Case {
        const char* name;
        std::function<ITimerOperation(TimerManager&, LuGameAction<>)> make;
        std::vector<int> expected;
    };
    // Over 8 frames a delay of n gives a first call at tick n + 2: delay 5 fires at 7, WaitAction
    // 3 at 5. A gap of 3 starts at tick 1 and adds 3 each time; the next call, at 10, is out of
    // range.
    const Case cases[] = {
        {"Action", [](TimerManager& t, LuGameAction<> cb) { return t.Action(cb); }, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"Action loop 1", [](TimerManager& t, LuGameAction<> cb) { return t.Action(cb).SetLoop(1); }, {1}},
        {"Action loop 3",
         [](TimerManager& t, LuGameAction<> cb) { return t.Action(cb).SetLoop(3); },
         {1, 2, 3}},
        {"Action loop 1 delay 5",
         [](TimerManager& t, LuGameAction<> cb) { return t.Action(cb).SetLoop(1).SetDelay(5); },
         {7}},
        {"WaitAction 3", [](TimerManager& t, LuGameAction<> cb) { return t.WaitAction(3, cb); }, {5}},
        {"gap 3", [](TimerManager& t, LuGameAction<> cb) { return t.Action(cb).SetGap(3); }, {1, 4, 7}},
        {"ActionLate",
         [](TimerManager& t, LuGameAction<> cb) { return t.ActionLate(cb).SetLoop(2); },
         {1, 2}},
    };
    for (const Case& c : cases) {
        const auto called = FramesCalled([&](LuGameAction<> cb) { return c.make(Timers(), cb); }, 8);
        EXPECT_EQ(called, c.expected) << c.name;
    }
}

TEST_F(TimerTest, FinishedTimersAreRemovedAtTheirNextTick) {
    int calls = 0;
    ITimerOperation once = Timers().Action([&calls] { ++calls; }).SetLoop(1);
    EXPECT_EQ(Timers().timerCount(), 1);
    Frames(1);
    EXPECT_EQ(calls, 1);
    // The single loop is used up, yet the record stays until the following tick finds it finished.
    EXPECT_TRUE(Timers().Contains(once));
    Frames(1);
    EXPECT_FALSE(Timers().Contains(once));
    EXPECT_EQ(Timers().timerCount(), 0);

    engine::ScopedLogCapture capture;
    // A throw is logged and still uses up the loop, so this timer leaves at the next tick like one
    // that returned normally.
    ITimerOperation throwing = Timers().Action([] { throw std::runtime_error("timer failed"); }).SetLoop(1);
    Frames(1);
    EXPECT_TRUE(capture.Contains("timer failed"));
    Frames(1);
    EXPECT_FALSE(Timers().Contains(throwing));
}

TEST_F(TimerTest, SecondTimersRunOnTheFixedStepOfTheGameClock) {
    std::vector<double> at;
    Frames(1);
    const double created = Now();
    Timers().WaitSecond(2, [&] { at.push_back(Now()); });
    world->Step(3);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_GE(at[0] - created, 2.0);
    // The call falls on a step of 0.02 s, not exactly at two seconds, so up to three steps of
    // lateness are accepted.
    EXPECT_LE(at[0] - created, 2.0 + 3 * 0.02);
}

TEST_F(TimerTest, EndlessSecondTimerFirstCallDependsOnTheClockAtItsFirstTick) {
    world->Step(0.5);
    std::vector<double> early;
    Timers().Second([&] { early.push_back(Now()); });
    // The clock goes from 0.5 to 2.6, which leaves room for calls near 1.5 and 2.5.
    world->Step(2.1);
    ASSERT_GE(early.size(), 2u);
    EXPECT_NEAR(early[0], 1.5, 0.05);
    EXPECT_NEAR(early[1] - early[0], 1.0, 0.05);

    world->Step(7.5);  // now past 10 s
    std::vector<double> late;
    const double created = Now();
    Timers().Second([&] { late.push_back(Now()); });
    // Much shorter than the one-second interval: a call within it shows that this timer did not
    // wait a full second first.
    world->Step(0.05);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_LE(late[0] - created, 0.05);
}

TEST_F(TimerTest, RealSecondsIgnoreTheTimeScale) {
    world->GetClock().SetTimeScale(0.5);
    int game = 0;
    int real = 0;
    Timers().Second([&game] { ++game; });
    Timers().RealSecond([&real] { ++real; });
    // Step counts unscaled seconds: 4.2 at scale 0.5 is 2.1 on the game clock, hence 2 calls
    // against 4.
    world->Step(4.2);
    EXPECT_EQ(game, 2);  // 2.1 s of game time
    EXPECT_EQ(real, 4);
}

TEST_F(TimerTest, PauseResumeStopAndIdLookups) {
    int a = 0;
    int b = 0;
    ITimerOperation first = Timers().Action([&a] { ++a; }).SetId("shared");
    Timers().Action([&b] { ++b; }).SetId("shared");
    // An id may be shared; pausing by id reaches only the first timer created with it, so b keeps
    // counting.
    Timers().Pause("shared");
    Frames(2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
    Timers().Resume(first);
    Frames(1);
    EXPECT_EQ(a, 1);
    Timers().Stop("shared");  // only the first created
    Frames(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 5);
    EXPECT_FALSE(Timers().Contains(first));
    Timers().PauseAll();
    Frames(1);
    EXPECT_EQ(b, 5);
    Timers().ResumeAll();
    Frames(1);
    EXPECT_EQ(b, 6);
    // The first holder of the id is already gone, so this takes the second one, at once and
    // without a tick. An unknown id and an empty handle are then ignored.
    Timers().Remove("shared");
    Timers().Stop("nobody");
    Timers().Stop(ITimerOperation());
    EXPECT_EQ(Timers().timerCount(), 0);
}

TEST_F(TimerTest, ATimerAlreadyDueIsCalledEvenIfAnEarlierCallbackStopsIt) {
    int second = 0;
    ITimerOperation later;
    // Captures later by reference because it is assigned only on the next line. Both timers are
    // due in frame 1, so the second still gets that one call.
    Timers().Action([&] { later.Stop(); }).SetLoop(1);
    later = Timers().Action([&second] { ++second; });
    Frames(3);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(Timers().Contains(later));
}

// Removing a due timer and creating a new one in the same pass hands the removed record to the
// new timer. The removed timer must not run, and its stale handle must not reach the new one.
TEST_F(TimerTest, ARecordReusedWithinAPassIsNotCalledOrRemovedThroughItsOldHandle) {
    std::vector<std::string> calls;
    ITimerOperation victim;
    ITimerOperation replacement;
    Timers()
        .Action([&] {
            calls.push_back("killer");
            Timers().Remove(victim);
            replacement = Timers().Action([&] { calls.push_back("replacement"); });
        })
        .SetLoop(1);
    victim = Timers().Action([&] { calls.push_back("victim"); });
    const TimerOperation* victimRecord = victim.Get();
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"killer"}));
    ASSERT_TRUE(Timers().Contains(replacement));
    ASSERT_EQ(replacement.Get(), victimRecord) << "the case needs the pool to hand the record on";
    EXPECT_TRUE(victim.IsNone()) << "the old handle reaches nothing";
    EXPECT_FALSE(victim == replacement);

    // If the stale handle still reached the record, these calls would end the replacement, and the
    // two calls expected below would not come.
    victim.SetLoop(1).Stop();
    Timers().Remove(victim);
    EXPECT_FALSE(Timers().Contains(victim));
    EXPECT_TRUE(Timers().Contains(replacement));
    Frames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"killer", "replacement", "replacement"}));
}

TEST_F(TimerTest, ATimerCallbackMayRemoveItsOwnTimer) {
    int calls = 0;
    ITimerOperation self;
    // self is captured by reference, since the handle exists only after Action returns.
    self = Timers().Action([&] {
        ++calls;
        Timers().Remove(self);
    });
    Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Timers().timerCount(), 0);
}

}  // namespace
}  // namespace Vrel
