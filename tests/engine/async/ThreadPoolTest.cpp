/*
 * Checks that jobs run on worker threads while their tasks complete on the thread that drains the
 * queue. Submit returns a task, a worker runs the job, and the value or exception reaches the task
 * only at a drain. The last two tests fix what happens at shutdown: a running job is finished and
 * its result still arrives through the queue, while a job not yet started is discarded and its
 * task faults with BrokenPromise.
 */
#include "engine/async/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Drains until the task completes; bounded so a lost completion fails instead of hanging.
template <typename T>
bool DrainUntilDone(MainThreadQueue& queue, Task<T>& task) {
    // Up to 5000 rounds with a pause of one millisecond give a slow machine at least five seconds.
    for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
        queue.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return task.IsCompleted();
}

TEST(ThreadPool, RunsWorkOffTheMainThreadAndCompletesOnlyWhenTheQueueIsDrained) {
    MainThreadQueue queue;
    ThreadPool pool(2, queue);
    std::atomic<bool> ran = false;
    auto task = pool.Submit([&] {
        ran = true;
        return std::this_thread::get_id();
    });
    while (!ran) {
        std::this_thread::yield();
    }
    // Gives the worker time to hand over its result, so that a completion made off the main thread
    // would show in the next check.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(task.IsCompleted()) << "completion must wait for the main thread";

    ASSERT_TRUE(DrainUntilDone(queue, task));
    EXPECT_NE(task.Result(), std::this_thread::get_id());
}

TEST(ThreadPool, AFaultingJobFaultsItsTaskWithTheSameException) {
    MainThreadQueue queue;
    ThreadPool pool(1, queue);
    auto task = pool.Submit([]() -> int { throw std::out_of_range("row 12"); });
    ASSERT_TRUE(DrainUntilDone(queue, task));
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::out_of_range);
}

TEST(ThreadPool, ManyJobsAcrossWorkersAllCompleteWithTheirOwnResults) {
    MainThreadQueue queue;
    ThreadPool pool(4, queue);
    std::vector<Task<std::unique_ptr<int>>> tasks;
    for (int i = 0; i < 200; ++i) {
        // Each job copies its own index, and the squares are all different, so a result delivered
        // to the wrong task would show: job 7 must give 49.
        tasks.push_back(pool.Submit([i] { return std::make_unique<int>(i * i); }));
    }
    auto voidTask = pool.Submit([] {});
    // Waits in submission order although workers may finish in another; a task completed by an
    // earlier drain passes at once.
    for (auto& task : tasks) {
        ASSERT_TRUE(DrainUntilDone(queue, task));
    }
    ASSERT_TRUE(DrainUntilDone(queue, voidTask));
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(*tasks[i].Result(), i * i);
    }
}

TEST(ThreadPool, DestructionFinishesRunningWorkAndItsResultStillArrives) {
    MainThreadQueue queue;
    std::promise<void> release;
    std::promise<void> started;
    auto startedFuture = started.get_future();
    // Declared outside the pool's scope so that it can be joined after the pool's destructor has
    // returned.
    std::thread releaser;
    std::optional<Task<int>> task;
    {
        ThreadPool pool(1, queue);
        task.emplace(pool.Submit([&] {
            started.set_value();
            release.get_future().wait();
            return 5;
        }));
        // Work still queued at destruction is discarded, so make sure this one is running.
        startedFuture.wait();
        // The release comes from another thread because this one goes straight into the pool's
        // destructor, which waits for the running job.
        releaser = std::thread([&] { release.set_value(); });
    }
    releaser.join();
    // The job has finished, but its result is still in the queue, which outlives the pool; the
    // drain below delivers it.
    EXPECT_FALSE(task->IsCompleted());
    queue.Drain();
    ASSERT_TRUE(task->IsCompleted());
    EXPECT_EQ(task->Result(), 5);
}

TEST(ThreadPool, QueuedWorkDiscardedAtDestructionFaultsItsTaskBeforeTheJoin) {
    MainThreadQueue queue;
    std::promise<void> release;
    std::promise<void> started;
    auto startedFuture = started.get_future();
    std::optional<Task<std::string>> watcher;
    {
        ThreadPool pool(1, queue);
        auto running = pool.Submit([&] {
            started.set_value();
            release.get_future().wait();
        });
        // Makes sure the worker has taken the first job before the second is submitted.
        startedFuture.wait();
        // The only worker is busy, so this job is still queued when the pool goes; its fault
        // is what lets the running job finish, so the destructor would hang without it.
        watcher.emplace([](Task<int> queued, std::promise<void>& unblock) -> Task<std::string> {
            std::string outcome = "ran";
            try {
                co_await std::move(queued);
            } catch (const BrokenPromise&) {
                outcome = "discarded";
            }
            // Runs inside the pool's destructor, on the thread that destroys it: the fault resumes
            // this coroutine, which frees the worker so that the join can end.
            unblock.set_value();
            co_return outcome;
        }(pool.Submit([] { return 1; }), release));
    }
    // No drain has taken place, so a discarded job faults its task directly, unlike a finished
    // one.
    ASSERT_TRUE(watcher->IsCompleted());
    EXPECT_EQ(watcher->Result(), "discarded");
}

}  // namespace
}  // namespace engine
