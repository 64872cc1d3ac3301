/*
 * Checks coroutines that a Behaviour starts and the world's scheduler resumes frame by frame.
 * StartRoutine runs the body up to its first wait; later frames resume it when that wait is over,
 * until it finishes, is stopped, or its object is deactivated or destroyed. The routines report
 * through references to the tests' locals, which must therefore outlive the stepping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct Host : Behaviour {
    using Behaviour::Behaviour;
};

// Counts before waiting, so a limit of 3 gives one count inside StartRoutine and two on later
// frames; one more resume ends the loop.
Routine CountFrames(int& frames, int limit) {
    for (int i = 0; i < limit; ++i) {
        ++frames;
        co_await NextFrame();
    }
}

TEST(Routine, RunsAtOnceUntilItsFirstWaitThenOncePerFrame) {
    World world;
    auto& host = world.CreateObject("H").AddComponent<Host>();
    int frames = 0;
    host.StartRoutine(CountFrames(frames, 3));
    EXPECT_EQ(frames, 1);
    world.RunFrame(0.016);
    EXPECT_EQ(frames, 2);
    world.Step(1.0);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(world.GetScheduler().RunningRoutineCount(), 0u);
}

Routine Timeline(World& world, std::vector<double>& marks) {
    marks.push_back(world.GetClock().Time());
    co_await WaitForSeconds{1.0};
    marks.push_back(world.GetClock().Time());
    co_await WaitForSecondsRealtime{0.5};
    marks.push_back(world.GetClock().Time());
}

TEST(Routine, WaitsOnGameTimeAndOnRealTime) {
    World world;
    auto& host = world.CreateObject("H").AddComponent<Host>();
    std::vector<double> marks;
    world.GetClock().SetTimeScale(2);  // game time runs twice as fast as real time
    host.StartRoutine(Timeline(world, marks));
    // At time scale 2, 0.4 real seconds are 0.8 game seconds, short of the first wait; another 0.1
    // reaches 1.0. The second wait takes 0.5 real seconds, which moves game time on to 2.0.
    world.Step(0.4, 0.1);
    EXPECT_EQ(marks.size(), 1u);
    world.Step(0.1, 0.1);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_NEAR(marks[1], 1.0, 1e-6);
    world.Step(0.5, 0.1);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_NEAR(marks[2], 2.0, 1e-6);
}

Routine Inner(std::vector<std::string>& log) {
    log.push_back("inner start");
    co_await WaitForSeconds{0.1};
    log.push_back("inner end");
}

Routine Outer(std::vector<std::string>& log) {
    log.push_back("outer start");
    // The outer routine stays suspended through the inner one's own wait, not just until that
    // first suspends.
    co_await Inner(log);
    log.push_back("outer end");
}

TEST(Routine, AwaitingARoutineRunsItInside) {
    World world;
    auto& host = world.CreateObject("H").AddComponent<Host>();
    std::vector<std::string> log;
    host.StartRoutine(Outer(log));
    world.Step(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame();
    }
}

TEST(Routine, StopsWithDeactivationAndDestructionButNotWithDisabling) {
    World world;
    GameObject& object = world.CreateObject("H");
    auto& host = object.AddComponent<Host>();
    int ticks = 0;
    host.StartRoutine(Forever(ticks));
    host.SetEnabled(false);
    world.Step(0.1);
    // More than one tick shows that frames resumed the routine while disabled, as the first tick
    // came from StartRoutine itself.
    const int whileDisabled = ticks;
    EXPECT_GT(whileDisabled, 1);

    object.SetActive(false);
    world.Step(0.1);
    EXPECT_EQ(ticks, whileDisabled);

    // The object must be active again first, since starting a routine on an inactive one is
    // refused.
    object.SetActive(true);
    host.SetEnabled(true);
    host.StartRoutine(Forever(ticks));
    world.Destroy(object);
    world.Step(0.1);
    EXPECT_EQ(world.GetScheduler().RunningRoutineCount(), 0u);
}

TEST(Routine, StartOnAnInactiveObjectIsRefused) {
    World world;
    GameObject& object = world.CreateObject("H");
    auto& host = object.AddComponent<Host>();
    object.SetActive(false);
    int ticks = 0;
    ScopedLogCapture log;
    // An id of 0 means refused. Ticks staying at 0 also shows that calling the coroutine function
    // does not run its body; only starting it does.
    EXPECT_EQ(host.StartRoutine(Forever(ticks)), 0u);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(log.Contains("inactive"));
}

// Takes the id by reference because the first tick runs inside StartRoutine, before the id is
// assigned. On the third tick the routine is still executing when it stops itself, so its frame
// has to stay valid up to the next co_await, from which it is not resumed.
Routine StopsItself(Host& host, RoutineId& self, int& ticks) {
    for (;;) {
        if (++ticks == 3) {
            host.StopRoutine(self);
        }
        co_await NextFrame();
    }
}

TEST(Routine, ARoutineMayStopItself) {
    World world;
    auto& host = world.CreateObject("H").AddComponent<Host>();
    int ticks = 0;
    RoutineId self = 0;
    self = host.StartRoutine(StopsItself(host, self, ticks));
    world.Step(0.5);
    EXPECT_EQ(ticks, 3);
}

Routine Fails() {
    // Waits first, so the exception is thrown while a frame resumes the routine and not inside
    // StartRoutine.
    co_await NextFrame();
    throw std::runtime_error("routine failed");
}

Routine CatchesChildFailure(bool& caught) {
    try {
        // The child's exception is rethrown at this co_await, so an ordinary catch handles it.
        co_await Fails();
    } catch (const std::runtime_error&) {
        caught = true;
    }
}

TEST(Routine, FailuresAreLoggedOrReachTheAwaitingRoutine) {
    World world;
    auto& host = world.CreateObject("H").AddComponent<Host>();
    ScopedLogCapture log;
    host.StartRoutine(Fails());
    bool caught = false;
    host.StartRoutine(CatchesChildFailure(caught));
    world.Step(0.1);
    EXPECT_TRUE(log.Contains("routine failed"));
    EXPECT_TRUE(caught);
}

TEST(Routine, WaitUntilChecksEachFrame) {
    World world;
    auto& host = world.CreateObject("H").AddComponent<Host>();
    bool open = false;
    bool passed = false;
    // The references are passed as parameters, which are kept in the coroutine frame. Captures
    // would live in the lambda object, a temporary that is gone before the routine is resumed.
    host.StartRoutine([](bool& gate, bool& done) -> Routine {
        co_await WaitUntil([&gate] { return gate; });
        done = true;
    }(open, passed));
    world.Step(0.1);
    EXPECT_FALSE(passed);
    open = true;
    world.RunFrame(0.016);
    EXPECT_TRUE(passed);
}

}  // namespace
}  // namespace engine
