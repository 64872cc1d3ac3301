#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/MainThreadQueue.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"

namespace engine {

// A fixed set of worker threads. Submit runs the work on a worker and returns a task that
// completes (or faults with the work's exception) on the main thread, when the completion
// queue is drained. Work still waiting when the pool is destroyed is discarded, which faults
// its task with BrokenPromise; work already running is finished before the threads are joined.
// Submit and the destructor belong to the main thread, which owns the tasks.
class ThreadPool {
  public:
    ThreadPool(std::size_t workerCount, MainThreadQueue& completions);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    template <typename Work>
    auto Submit(Work work) -> Task<std::invoke_result_t<Work&>> {
        using Result = std::invoke_result_t<Work&>;
        TaskCompletionSource<Result> source;
        auto task = source.GetTask();
        Enqueue(std::make_unique<Job<Work, Result>>(std::move(work), std::move(source), mCompletions));
        return task;
    }

    std::size_t WorkerCount() const noexcept { return mWorkers.size(); }

  private:
    struct JobBase {
        virtual ~JobBase() = default;
        // Runs on a worker; must hand the outcome to the main thread and touch nothing else.
        virtual void Run() = 0;
    };

    template <typename Work, typename Result>
    struct Job final : JobBase {
        Job(Work w, TaskCompletionSource<Result> s, MainThreadQueue& q)
            : work(std::move(w)), source(std::move(s)), completions(q) {}

        void Run() override {
            // Shared so that the posted item stays copyable for a move-only result.
            auto outcome = std::make_shared<Outcome>();
            try {
                if constexpr (std::is_void_v<Result>) {
                    work();
                    outcome->value.emplace(true);
                } else {
                    outcome->value.emplace(work());
                }
            } catch (...) {
                outcome->error = std::current_exception();
            }
            // The source moves into the posted item so that only the main thread touches it.
            completions.Post([source = std::move(source), outcome]() mutable {
                if (outcome->error) {
                    source.SetException(outcome->error);
                } else if constexpr (std::is_void_v<Result>) {
                    source.SetResult();
                } else {
                    source.SetResult(std::move(*outcome->value));
                }
            });
        }

        struct Outcome {
            std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> value;
            std::exception_ptr error;
        };
        Work work;
        TaskCompletionSource<Result> source;
        MainThreadQueue& completions;
    };

    void Enqueue(std::unique_ptr<JobBase> job);
    void WorkerLoop();

    MainThreadQueue& mCompletions;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<std::unique_ptr<JobBase>> mJobs;
    bool mStopping = false;
    std::vector<std::thread> mWorkers;
};

}  // namespace engine
