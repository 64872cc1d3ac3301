/*
 * Checks delayed and repeating calls made through a Behaviour. Each test schedules callbacks,
 * advances the world's clock with Step, and counts what ran. The second argument of Step sets the
 * frame length, which matters where a due time must fall between two known frames.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct Plain : Behaviour {
    using Behaviour::Behaviour;
};

TEST(Invoke, RunsOnceAfterItsDelayOnGameTime) {
    World world;
    auto& b = world.CreateObject("A").AddComponent<Plain>();
    int calls = 0;
    b.Invoke([&] { ++calls; }, 0.5);
    world.Step(0.49, 0.01);
    EXPECT_EQ(calls, 0);
    world.Step(0.02, 0.01);
    EXPECT_EQ(calls, 1);
    world.Step(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(b.IsInvoking());
}

TEST(Invoke, RepeatingKeepsItsCadenceAndCancelStopsIt) {
    World world;
    auto& b = world.CreateObject("A").AddComponent<Plain>();
    std::vector<double> times;
    b.InvokeRepeating([&] { times.push_back(world.GetClock().Time()); }, 1.0, 0.5);
    // Calls fall due at 1.0, 1.5 and 2.0 seconds, so three are expected, the last on the final
    // frame.
    world.Step(2.0, 0.1);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0], 1.0, 1e-6);
    EXPECT_NEAR(times[2], 2.0, 1e-6);
    b.CancelInvoke();
    world.Step(2.0, 0.1);
    EXPECT_EQ(times.size(), 3u);
}

TEST(Invoke, ZeroRateRunsOncePerFrameInsteadOfSpinning) {
    World world;
    auto& b = world.CreateObject("A").AddComponent<Plain>();
    int calls = 0;
    // With a rate of zero the next due time never moves on, so a loop that runs calls until none
    // is due would not end. One call per frame gives 10 for 10 frames.
    b.InvokeRepeating([&] { ++calls; }, 0, 0);
    world.Step(10 * World::kDefaultFrameSeconds);
    EXPECT_EQ(calls, 10);
}

TEST(Invoke, CancellingOneLeavesTheOthersAndACallMayCancelItself) {
    World world;
    auto& b = world.CreateObject("A").AddComponent<Plain>();
    int first = 0;
    int second = 0;
    // Captured by reference because the id is known only once InvokeRepeating returns; the first
    // call comes 0.1 seconds later, when it is set.
    InvokeId self = 0;
    self = b.InvokeRepeating(
        [&] {
            ++first;
            b.CancelInvoke(self);
        },
        0.1, 0.1);
    const InvokeId other = b.Invoke([&] { ++second; }, 0.2);
    b.CancelInvoke(other);
    b.Invoke([&] { ++second; }, 0.3);
    world.Step(1.0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(Invoke, EndsWithItsOwnerAndSurvivesItsDisabling) {
    World world;
    GameObject& object = world.CreateObject("A");
    auto& b = object.AddComponent<Plain>();
    int calls = 0;
    b.InvokeRepeating([&] { ++calls; }, 0.1, 0.1);
    b.SetEnabled(false);
    // Calls at 0.1, 0.2 and 0.3 seconds run although the behaviour is disabled.
    world.Step(0.35);
    EXPECT_EQ(calls, 3);
    world.Destroy(object);
    world.Step(1.0);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(world.GetScheduler().PendingInvokeCount(), 0u);
}

TEST(Invoke, ACallThatThrowsIsLoggedAndOthersRun) {
    World world;
    auto& b = world.CreateObject("A").AddComponent<Plain>();
    bool ran = false;
    b.Invoke([] { throw std::runtime_error("bad call"); }, 0.1);
    // Due at the same moment as the throwing call and scheduled after it, so it runs only if the
    // exception is contained.
    b.Invoke([&] { ran = true; }, 0.1);
    ScopedLogCapture log;
    world.Step(0.2);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(log.Contains("bad call"));
}

TEST(Invoke, ACallCanScheduleMoreWithoutLosingAny) {
    World world;
    auto& b = world.CreateObject("A").AddComponent<Plain>();
    int chain = 0;
    std::function<void()> next = [&] {
        if (++chain < 50) {
            for (int i = 0; i < 3; ++i) {
                b.Invoke([] {}, 5.0);  // grows the list while it is being walked
            }
            b.Invoke(next, 0.01);
        }
    };
    b.Invoke(next, 0.01);
    world.Step(2.0, 0.01);
    // The first 49 links each add three idle calls and the next link, and the 50th adds nothing.
    // The 147 idle calls are due after 5 seconds, so they are still waiting when the test ends.
    EXPECT_EQ(chain, 50);
}

}  // namespace
}  // namespace engine
