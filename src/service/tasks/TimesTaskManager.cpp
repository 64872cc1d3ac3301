/*
 * Runs scheduled jobs in passes over two lists. Advance moves each job from taskQueue to
 * taskQueue1 as it visits it, and moves unfinished ones back once taskQueue is empty, which ends
 * the pass. Tick passes a job's failure to its caller, while TickFromHost logs it and leaves
 * awaiting to FinishFromHost. Overlapping passes share both lists under queueLock.
 */
#include "service/tasks/TimesTaskManager.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"

namespace QuorexCloud {

TimesTaskManager::TimesTaskManager(Clock clock) : mClock(std::move(clock)) {}

TimesTaskManager& TimesTaskManager::Shared() {
    return engine::ProcessContext::Current().Get<TimesTaskManager>();
}

std::int64_t TimesTaskManager::SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TimesTaskManager::SetClock(Clock clock) {
    // Jobs already queued hold times on the old clock; shifting the new one to carry on from the
    // old reading keeps their delays and intervals intact.
    const std::int64_t offset = mClock() - clock();
    // If the old clock reads 10000 and the new one 200, the offset is 9800 and Now() carries on
    // from 10000.
    mClock = [clock = std::move(clock), offset] { return clock() + offset; };
}

void TimesTaskManager::FailOnMissingFunction() {
    static constexpr const char* kMessage = "The parameter func cannot be null.";
    engine::Log::Error(kMessage);
    throw std::logic_error(kMessage);
}

std::string TimesTaskManager::Enqueue(TaskPointer task) {
    std::string id = task->Id();
    std::lock_guard lock(queueLock);
    taskQueue.push_back(std::move(task));
    return id;
}

std::size_t TimesTaskManager::TaskCount() const {
    std::lock_guard lock(queueLock);
    return taskQueue.size() + taskQueue1.size();
}

std::optional<engine::Task<void>> TimesTaskManager::Advance(TaskPointer& started) {
    for (;;) {
        TaskPointer task;
        {
            std::lock_guard lock(queueLock);
            if (taskQueue.empty()) {
                // Splicing moves list nodes, so an idle pass allocates and frees nothing.
                for (auto it = taskQueue1.begin(); it != taskQueue1.end();) {
                    const auto next = std::next(it);
                    if ((*it)->IsFinished()) {
                        // A finished job may still be in flight; the pointer held by AwaitRun
                        // keeps it alive until its run ends.
                        taskQueue1.erase(it);
                    } else {
                        taskQueue.splice(taskQueue.end(), taskQueue1, it);
                    }
                    it = next;
                }
                return std::nullopt;
            }
            task = taskQueue.front();
            // Moved before it runs, so a job that throws stays queued for later passes.
            taskQueue1.splice(taskQueue1.end(), taskQueue, taskQueue.begin());
        }
        // Runs outside the lock, because the job's function may call AddTask, which takes the same
        // mutex.
        std::optional<engine::Task<void>> run = task->Execute(Now());
        if (run) {
            started = std::move(task);
            return run;
        }
    }
}

engine::Task<void> TimesTaskManager::AwaitRun(TaskPointer task, engine::Task<void> run) {
    struct Completion {
        TimesTaskAbstract& task;
        // The destructor clears the in-flight mark on success and on an exception alike; otherwise
        // a failed job would never start again.
        ~Completion() { task.RunCompleted(); }
    } completion{*task};
    co_await std::move(run);
}

engine::Task<void> TimesTaskManager::Tick() {
    TaskPointer started;
    while (std::optional<engine::Task<void>> run = Advance(started)) {
        co_await AwaitRun(std::move(started), std::move(*run));
    }
}

void TimesTaskManager::TickFromHost() {
    TaskPointer started;
    try {
        // Advance is called directly, so a coroutine is started only when a job is due.
        if (std::optional<engine::Task<void>> run = Advance(started)) {
            // Dropped on purpose: the pass goes on by itself while the host keeps ticking.
            (void)FinishFromHost(std::move(started), std::move(*run));
        }
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("Task pass failed: ") + error.what());
    }
}

engine::Task<void> TimesTaskManager::FinishFromHost(TaskPointer task, engine::Task<void> run) {
    // Needs its own handler, since a failure after the first suspension can no longer reach the
    // one in TickFromHost.
    try {
        co_await AwaitRun(std::move(task), std::move(run));
        TaskPointer started;
        while (std::optional<engine::Task<void>> next = Advance(started)) {
            co_await AwaitRun(std::move(started), std::move(*next));
        }
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("Task pass failed: ") + error.what());
    }
}

}  // namespace QuorexCloud
