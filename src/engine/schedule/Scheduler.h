#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"
#include "engine/schedule/Routine.h"

namespace engine {

class Clock;
class SchedulerWait;

// Timed calls, routines and coroutine wake-ups, all run on the main thread once per frame after
// Update. Nothing here allocates on a frame in which nothing is started or due.
class Scheduler {
  public:
    explicit Scheduler(const Clock& clock);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // A negative rate means "once".
    InvokeId Invoke(const void* owner, std::function<void()> call, double delaySeconds,
                    double rateSeconds = -1);
    void CancelInvokes(const void* owner);
    void CancelInvoke(InvokeId id);
    bool IsInvoking(const void* owner) const;
    std::size_t PendingInvokeCount() const;

    RoutineId StartRoutine(const void* owner, Routine routine);
    void StopRoutine(RoutineId id);
    // Stops the owner's routine whose root frame is `root`. A frame names its routine only while
    // the routine runs: once it has finished, its frame may be reused by a later routine.
    void StopRoutine(const void* owner, std::coroutine_handle<> root);
    void StopRoutines(const void* owner);
    std::size_t RunningRoutineCount() const;

    // Wake-ups for any coroutine (engine::Task among them), after game-time seconds (0: the next
    // frame). When the scheduler goes first, waiting engine tasks are cancelled, not resumed.
    void ResumeAfter(double gameSeconds, SchedulerWait& wait);
    std::size_t PendingWakeupCount() const { return mWakeups.size(); }

    // Everything an owner scheduled ends with it.
    void ForgetOwner(const void* owner);

    void Tick();

  private:
    struct InvokeEntry {
        InvokeId id;
        const void* owner;
        double due;
        double rate;
        std::function<void()> call;
        bool cancelled = false;
    };
    // Like routine waits, a wake-up is never due in the frame that registered it.
    struct Wakeup {
        double due;
        std::int64_t frame;
        SchedulerWait* wait;
    };
    friend class SchedulerWait;
    void Forget(const SchedulerWait& wait);

    void RunInvokes();
    void RunRoutines();
    void RunWakeups();
    void ReportRoutineError(std::exception_ptr error) const;

    const Clock& mClock;
    InvokeId mNextInvokeId = 1;
    RoutineId mNextRoutineId = 1;
    std::vector<InvokeEntry> mInvokes;
    std::vector<std::unique_ptr<RoutineRunner>> mRoutines;
    std::vector<Wakeup> mWakeups;
    std::vector<Wakeup> mDueWakeups;
};

// `co_await world.Delay(s)` / `co_await world.NextFrame()` from any coroutine. A coroutine
// destroyed while it waits is forgotten by the scheduler; a scheduler destroyed first cancels a
// waiting engine task (see CancelWaiting) and never resumes anything.
class SchedulerWait {
  public:
    SchedulerWait(Scheduler& scheduler, double seconds) noexcept
        : mScheduler(&scheduler), mSeconds(seconds) {}
    SchedulerWait(const SchedulerWait&) = delete;
    SchedulerWait& operator=(const SchedulerWait&) = delete;
    ~SchedulerWait() {
        if (mWaiting && mScheduler != nullptr) {
            mScheduler->Forget(*this);
        }
    }

    bool await_ready() const noexcept { return false; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> waiting) {
        mHandle = waiting;
        mTask = task_detail::TaskPromiseOf(waiting);
        mScheduler->ResumeAfter(mSeconds, *this);
        mWaiting = true;
    }
    void await_resume() noexcept { mWaiting = false; }

  private:
    friend class Scheduler;
    Scheduler* mScheduler;
    double mSeconds;
    std::coroutine_handle<> mHandle;
    task_detail::PromiseBase* mTask = nullptr;
    bool mWaiting = false;
};

using SchedulerDelay = SchedulerWait;
using SchedulerNextFrame = SchedulerWait;

}  // namespace engine
