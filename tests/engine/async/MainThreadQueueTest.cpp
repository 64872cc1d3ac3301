/*
 * Checks a queue that accepts work from several threads and runs it on the thread that drains it.
 * A drain must cope with posts arriving meanwhile, with items that post more work and with items
 * that throw.
 */
#include "engine/async/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(MainThreadQueue, RunsWorkPostedFromManyThreadsOnTheDrainingThread) {
    MainThreadQueue queue;
    constexpr int kThreads = 6;
    constexpr int kPerThread = 500;
    std::vector<int> perThread(kThreads, 0);
    bool allOnMain = true;
    const auto main = std::this_thread::get_id();

    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                queue.Post([&, t] {
                    // The counts and the flag have no lock, which is sound only because queued
                    // work runs on the one draining thread.
                    ++perThread[t];
                    allOnMain = allOnMain && std::this_thread::get_id() == main;
                });
            }
        });
    }
    // Drain while the posters are still running, as a frame loop would.
    for (int i = 0; i < 50; ++i) {
        queue.Drain();
    }
    for (auto& poster : posters) {
        poster.join();
    }
    // Nothing can be posted after the joins, so this drain picks up whatever the earlier 50
    // missed.
    queue.Drain();

    EXPECT_EQ(perThread, std::vector<int>(kThreads, kPerThread));
    EXPECT_TRUE(allOnMain);
}

TEST(MainThreadQueue, WorkPostedDuringADrainWaitsForTheNextOne) {
    MainThreadQueue queue;
    int runs = 0;
    // Posts itself again on every run, so a drain that went on until the queue was empty would
    // never return.
    std::function<void()> again = [&] {
        ++runs;
        queue.Post(again);
    };
    queue.Post(again);
    queue.Drain();
    EXPECT_EQ(runs, 1);
    queue.Drain();
    EXPECT_EQ(runs, 2);
}

TEST(MainThreadQueue, AFailingItemIsLoggedAndTheRestStillRun) {
    MainThreadQueue queue;
    std::vector<int> order;
    queue.Post([&] { order.push_back(1); });
    queue.Post([] { throw std::runtime_error("saver broke"); });
    // An int is not caught by a handler for std::exception, so the drain needs a second way to
    // catch it.
    queue.Post([] { throw 42; });
    queue.Post([&] { order.push_back(2); });

    ScopedLogCapture log;
    queue.Drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(log.Contains("saver broke"));
    EXPECT_TRUE(log.Contains("not a std::exception"));
}

}  // namespace
}  // namespace engine
