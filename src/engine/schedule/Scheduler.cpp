/*
 * Runs timed calls, then routines, then coroutine wake-ups on each Tick, all measured against one
 * clock. Timed calls and routines are only flagged when cancelled or stopped; the pass that runs
 * them erases them after its loop, so indices hold while user code runs. Each pass fixes its work
 * before calling out, so whatever that code adds waits for a later Tick. Wake-ups hold plain
 * pointers into suspended coroutines, which is why a wait that dies early has to be taken out
 * through Forget.
 */
#include "engine/schedule/Scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/time/Clock.h"

namespace engine {
namespace {

// Rethrowing is the only way to reach the exception's type. The pointer must not be null, which
// the callers check before reporting.
std::string DescribeError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

detail::RoutineWaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {{RoutineWait::Kind::Condition, 0, std::move(condition)}};
}

// The deadline is fixed here: waiting 2 seconds from game time 10 stores 12. The promise's runner
// must already be set, by Begin for a root or by the awaiting routine for a nested one.
void WaitForSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> self) {
    RoutineRunner& runner = *self.promise().runner;
    runner.Wait(self, {RoutineWait::Kind::GameTime, runner.GetClock().Time() + seconds, {}});
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<Routine::promise_type> self) {
    RoutineRunner& runner = *self.promise().runner;
    runner.Wait(self, {RoutineWait::Kind::Realtime, runner.GetClock().RealtimeSinceStartup() + seconds, {}});
}

Scheduler::Scheduler(const Clock& clock) : mClock(clock) {}

Scheduler::~Scheduler() {
    // One at a time: freeing one cancelled chain may free other waiters, which then leave the list.
    while (!mWakeups.empty()) {
        SchedulerWait& wait = *mWakeups.back().wait;
        mWakeups.pop_back();
        // Cleared before the cancel, so that the wait's destructor does not call Forget on a
        // scheduler that is going away.
        wait.mScheduler = nullptr;
        wait.mWaiting = false;
        if (wait.mTask != nullptr) {
            task_detail::CancelWaiting(*wait.mTask);
        }
    }
}

// A negative delay counts as zero. There is no frame check as for routines, so a zero-delay call
// made before this frame's Tick runs in that Tick.
InvokeId Scheduler::Invoke(const void* owner, std::function<void()> call, double delaySeconds,
                           double rateSeconds) {
    const InvokeId id = mNextInvokeId++;
    mInvokes.push_back(
        {id, owner, mClock.Time() + std::max(0.0, delaySeconds), rateSeconds, std::move(call)});
    return id;
}

// May be called from inside a timed call, so entries are flagged and stay in place until
// RunInvokes erases them.
void Scheduler::CancelInvokes(const void* owner) {
    for (InvokeEntry& entry : mInvokes) {
        if (entry.owner == owner) {
            entry.cancelled = true;
        }
    }
}

void Scheduler::CancelInvoke(InvokeId id) {
    for (InvokeEntry& entry : mInvokes) {
        if (entry.id == id) {
            entry.cancelled = true;
        }
    }
}

bool Scheduler::IsInvoking(const void* owner) const {
    return std::any_of(mInvokes.begin(), mInvokes.end(),
                       [owner](const InvokeEntry& e) { return e.owner == owner && !e.cancelled; });
}

std::size_t Scheduler::PendingInvokeCount() const {
    return static_cast<std::size_t>(
        std::count_if(mInvokes.begin(), mInvokes.end(), [](const InvokeEntry& e) { return !e.cancelled; }));
}

// Returns 0 for an empty or finished routine; real ids start at 1. The first steps run before this
// returns, so the id may belong to a routine that has already ended.
RoutineId Scheduler::StartRoutine(const void* owner, Routine routine) {
    if (routine.Done()) {
        return 0;
    }
    const RoutineId id = mNextRoutineId++;
    mRoutines.push_back(std::make_unique<RoutineRunner>(id, owner, mClock, std::move(routine)));
    // Keep a raw view: the vector may grow while the routine's first steps start other routines.
    RoutineRunner* runner = mRoutines.back().get();
    if (std::exception_ptr error = runner->Begin()) {
        ReportRoutineError(error);
    }
    return id;
}

// A routine may stop itself: it runs on to its next wait, is not resumed, and its frame is
// destroyed when RunRoutines erases the runner.
void Scheduler::StopRoutine(RoutineId id) {
    for (auto& runner : mRoutines) {
        if (runner->Id() == id) {
            runner->Stop();
        }
    }
}

void Scheduler::StopRoutine(const void* owner, std::coroutine_handle<> root) {
    for (auto& runner : mRoutines) {
        if (runner->Owner() == owner && !runner->Finished() && runner->Runs(root)) {
            runner->Stop();
        }
    }
}

void Scheduler::StopRoutines(const void* owner) {
    for (auto& runner : mRoutines) {
        if (runner->Owner() == owner) {
            runner->Stop();
        }
    }
}

std::size_t Scheduler::RunningRoutineCount() const {
    return static_cast<std::size_t>(std::count_if(mRoutines.begin(), mRoutines.end(), [](const auto& runner) {
        return !runner->Stopped() && !runner->Finished();
    }));
}

void Scheduler::ResumeAfter(double gameSeconds, SchedulerWait& wait) {
    mWakeups.push_back({mClock.Time() + std::max(0.0, gameSeconds), mClock.FrameCount(), &wait});
}

// Due entries are nulled, not erased, because RunWakeups may be walking that list by index.
void Scheduler::Forget(const SchedulerWait& wait) {
    std::erase_if(mWakeups, [&wait](const Wakeup& w) { return w.wait == &wait; });
    for (Wakeup& due : mDueWakeups) {
        if (due.wait == &wait) {
            due.wait = nullptr;
        }
    }
}

// Wake-ups carry no owner and are left alone here.
void Scheduler::ForgetOwner(const void* owner) {
    CancelInvokes(owner);
    StopRoutines(owner);
}

void Scheduler::Tick() {
    RunInvokes();
    RunRoutines();
    RunWakeups();
}

void Scheduler::RunInvokes() {
    const double now = mClock.Time() + Clock::kTimeTolerance;
    // Calls added while running wait for the next frame, and at most one call per entry per frame
    // keeps a zero or tiny repeat rate from spinning forever.
    const std::size_t count = mInvokes.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (mInvokes[i].cancelled || mInvokes[i].due > now) {
            continue;
        }
        const bool repeating = mInvokes[i].rate >= 0;
        if (repeating) {
            // Counts from the previous due time, not from now, so late frames do not shift the
            // rhythm. With rate 0.5 and due 12, a Tick at 12.7 runs once and sets 12.5; the next
            // Tick catches up with one more call.
            mInvokes[i].due += std::max(mInvokes[i].rate, 1e-6);
        } else {
            // Flagged before it runs, so IsInvoking no longer counts this entry during its own
            // call.
            mInvokes[i].cancelled = true;
        }
        // The call may schedule more (growing the vector), so it must not run from inside the vector.
        std::function<void()> call = std::move(mInvokes[i].call);
        try {
            call();
        } catch (const std::exception& e) {
            Log::Error(std::string("Invoke: a timed call threw: ") + e.what());
        } catch (...) {
            Log::Error("Invoke: a timed call threw an unknown exception");
        }
        // The call may have cancelled its own entry; otherwise the function goes back for the next
        // round, even after a throw.
        if (repeating && !mInvokes[i].cancelled) {
            mInvokes[i].call = std::move(call);
        }
    }
    std::erase_if(mInvokes, [](const InvokeEntry& e) { return e.cancelled; });
}

void Scheduler::RunRoutines() {
    const double now = mClock.Time() + Clock::kTimeTolerance;
    const double realNow = mClock.RealtimeSinceStartup() + Clock::kTimeTolerance;
    const std::size_t count = mRoutines.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineRunner* runner = mRoutines[i].get();
        if (runner->Stopped() || runner->Finished()) {
            continue;
        }
        const RoutineWait& wait = runner->Waiting();
        // A wait begun in frame 7 is first looked at in frame 8, even when its time or condition
        // is already met.
        if (wait.startFrame >= mClock.FrameCount()) {
            continue;
        }
        bool due = false;
        switch (wait.kind) {
            case RoutineWait::Kind::NextFrame:
                due = true;
                break;
            case RoutineWait::Kind::GameTime:
                due = wait.until <= now;
                break;
            case RoutineWait::Kind::Realtime:
                due = wait.until <= realNow;
                break;
            case RoutineWait::Kind::Condition:
                // An empty condition counts as met, since calling an empty std::function would
                // throw.
                due = !wait.condition || wait.condition();
                break;
        }
        if (due) {
            if (std::exception_ptr error = runner->Resume()) {
                ReportRoutineError(error);
            }
        }
    }
    // Erasing a runner destroys its root frame, along with the locals and any nested routine held
    // there.
    std::erase_if(mRoutines, [](const auto& runner) { return runner->Stopped() || runner->Finished(); });
}

void Scheduler::RunWakeups() {
    const double now = mClock.Time() + Clock::kTimeTolerance;
    const std::int64_t frame = mClock.FrameCount();
    // Handles are moved out first: a resumed coroutine may register its next wake-up right away.
    mDueWakeups.clear();
    // The predicate also copies each due entry out, so wake-ups due together resume in the order
    // they were registered, not by due time.
    std::erase_if(mWakeups, [&](const Wakeup& w) {
        if (w.due > now || w.frame >= frame) {
            return false;
        }
        mDueWakeups.push_back(w);
        return true;
    });
    // By index, and each entry read again: a resumed coroutine may free a later one's frame.
    for (std::size_t i = 0; i < mDueWakeups.size(); ++i) {
        if (SchedulerWait* wait = mDueWakeups[i].wait) {
            // Set before resuming, because the coroutine may destroy this wait while it runs.
            wait->mWaiting = false;
            wait->mHandle.resume();
        }
    }
}

void Scheduler::ReportRoutineError(std::exception_ptr error) const {
    Log::Error("Routine: finished with an exception: " + DescribeError(error));
}

}  // namespace engine
