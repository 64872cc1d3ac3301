#include "engine/async/ThreadPool.h"

#include <stdexcept>

namespace engine {

ThreadPool::ThreadPool(std::size_t workerCount, MainThreadQueue& completions) : mCompletions(completions) {
    if (workerCount == 0) {
        throw std::invalid_argument("a thread pool needs at least one worker");
    }
    mWorkers.reserve(workerCount);
    for (std::size_t i = 0; i < workerCount; ++i) {
        mWorkers.emplace_back([this] { WorkerLoop(); });
    }
}

ThreadPool::~ThreadPool() {
    std::deque<std::unique_ptr<JobBase>> discarded;
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
        discarded.swap(mJobs);
    }
    mWake.notify_all();
    // Their tasks fault here, on the owning thread, while the running work finishes.
    discarded.clear();
    for (auto& worker : mWorkers) {
        worker.join();
    }
}

void ThreadPool::Enqueue(std::unique_ptr<JobBase> job) {
    {
        std::lock_guard lock(mMutex);
        mJobs.push_back(std::move(job));
    }
    mWake.notify_one();
}

void ThreadPool::WorkerLoop() {
    for (;;) {
        std::unique_ptr<JobBase> job;
        {
            std::unique_lock lock(mMutex);
            mWake.wait(lock, [this] { return mStopping || !mJobs.empty(); });
            if (mJobs.empty()) {
                return;
            }
            job = std::move(mJobs.front());
            mJobs.pop_front();
        }
        job->Run();
        // The job's source was moved to the main thread; what is left is the work's own state.
        job.reset();
    }
}

}  // namespace engine
