/*
 * Checks the multicast callbacks: combining with +, removing with -, equality, results, and what
 * an invocation does when its list changes or a target throws. A callback holds an ordered list of
 * targets, and removal searches it for an equal entry, so most tests combine, remove, invoke and
 * compare the recorded calls. The last one adds to a single atomic callback from several threads.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/core/callback/LuGameAction.h"

namespace Vrel {
namespace {

// Recorders can share one log, so only the object's address tells two of them apart when entries
// are compared.
struct Recorder {
    std::vector<std::string>* calls;
    void Hit() { calls->push_back("hit"); }
    void Other() { calls->push_back("other"); }
};

// A plain function cannot capture, so it logs through this pointer, which a test must aim at a
// live vector before the first call.
std::vector<int>* gFreeCalls = nullptr;
void FreeFunction(int value) {
    gFreeCalls->push_back(value);
}

TEST(LuGameActionTest, CombinesInOrderAndRemovesTheLastEqualEntry) {
    std::vector<std::string> calls;
    Recorder first{&calls};
    Recorder second{&calls};
    LuGameAction<> hook;
    EXPECT_TRUE(hook.IsNone());
    hook += LuGameAction<>::From(&first, &Recorder::Hit);
    hook += LuGameAction<>::From(&second, &Recorder::Other);
    hook += LuGameAction<>::From(&first, &Recorder::Hit);
    hook.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"hit", "other", "hit"}));

    // Rebuilt from the same object and member: equal, and only the last such entry goes.
    hook -= LuGameAction<>::From(&first, &Recorder::Hit);
    EXPECT_EQ(hook.Count(), 2u);
    calls.clear();
    hook.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"hit", "other"}));

    // A different object with the same member is a different entry.
    hook -= LuGameAction<>::From(&second, &Recorder::Hit);
    EXPECT_EQ(hook.Count(), 2u);
    hook -= LuGameAction<>::From(&second, &Recorder::Other);
    hook -= LuGameAction<>::From(&first, &Recorder::Hit);
    EXPECT_TRUE(hook.IsNone());
}

TEST(LuGameActionTest, LambdaCopiesAreEqualButSeparateWrappingsAreNot) {
    int count = 0;
    auto body = [&count] { ++count; };
    LuGameAction<> kept(body);
    LuGameAction<> again(body);
    LuGameAction<> hook = kept + again + kept;
    // Copies of one callback stay equal, but wrapping the same lambda twice gives two identities.
    // Removing kept from kept, again, kept therefore drops the last entry and leaves two calls.
    EXPECT_NE(kept, again);
    hook -= kept;
    hook.Invoke();
    EXPECT_EQ(count, 2);
    EXPECT_EQ(hook, kept + again);
}

TEST(LuGameActionTest, FreeFunctionsCompareByAddressAndTakeArguments) {
    std::vector<int> calls;
    gFreeCalls = &calls;
    LuGameAction<int> hook = LuGameAction<int>(&FreeFunction) + LuGameAction<int>(&FreeFunction);
    hook(7);
    hook -= LuGameAction<int>(&FreeFunction);
    hook(8);
    // The 7 reaches both entries; after one removal the 8 reaches the single entry left.
    EXPECT_EQ(calls, (std::vector<int>{7, 7, 8}));
}

TEST(LuGameFuncTest, YieldsTheLastResultAndResultTypeComesLast) {
    LuGameFunc<int, std::string> describe = [](int v) { return std::to_string(v); };
    describe += [](int v) { return std::to_string(v * 2); };
    // Both targets run with 21, yielding "21" and then "42", and only the last result is returned.
    EXPECT_EQ(describe(21), "42");
    static_assert(std::is_same_v<LuGameFunc<int, std::string>, MulticastCallback<std::string, int>>);
    // With a single type argument, LuGameFunc<int> takes nothing and returns int, while
    // LuGameAction<int> takes an int.
    static_assert(!std::is_same_v<LuGameFunc<int>, LuGameAction<int>>);
}

TEST(LuGameActionTest, InvocationRunsTheListAsItWasWhenItStarted) {
    LuGameAction<> hook;
    int later = 0;
    LuGameAction<> second = [&later] { ++later; };
    // Replaces the hook while it is being invoked. The running call keeps its own list, so second
    // still runs once, and the hook is empty afterwards.
    LuGameAction<> first = [&] { hook = LuGameAction<>(); };
    hook = first + second;
    hook.Invoke();
    EXPECT_EQ(later, 1);
    EXPECT_TRUE(hook.IsNone());
}

TEST(LuGameActionTest, ExceptionsStopTheRemainingTargets) {
    int reached = 0;
    LuGameAction<> hook =
        LuGameAction<>([] { throw std::runtime_error("boom"); }) + LuGameAction<>([&reached] { ++reached; });
    EXPECT_THROW(hook.Invoke(), std::runtime_error);
    EXPECT_EQ(reached, 0);
}

TEST(AtomicCallbackTest, SubscriptionsFromManyThreadsAreAllKept) {
    AtomicCallback<LuGameAction<>> hook;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                // Four threads add 100 entries each. A separate load and store would lose
                // additions that overlap, and the total would fall short of 400.
                hook.Add([&calls] { ++calls; });
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    hook.Load().Invoke();
    EXPECT_EQ(calls.load(), 400);
}

}  // namespace
}  // namespace Vrel
