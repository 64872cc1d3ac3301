#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/async/Task.h"
#include "service/tasks/TimesTask.h"

namespace QuorexCloud {

// The ticker of delayed, periodic and one-shot jobs of the service client (retries, reports,
// uploads). A host calls a pass every 0.02 s without waiting for the previous one; jobs run one
// after another in the order they were added, and a job whose previous run is still awaiting
// (a slow request) is skipped until that run completes.
class TimesTaskManager {
  public:
    // Monotonic milliseconds. The process-wide ticker starts on the steady clock; its host may
    // switch it to the engine's real-time clock (the virtual clock in headless runs).
    using Clock = std::function<std::int64_t()>;

    explicit TimesTaskManager(Clock clock = SteadyMilliseconds);
    TimesTaskManager(const TimesTaskManager&) = delete;
    TimesTaskManager& operator=(const TimesTaskManager&) = delete;

    // The ticker every service call of the process shares.
    static TimesTaskManager& Shared();
    static std::int64_t SteadyMilliseconds();

    // Switches to another clock; readings carry on from the current one without a jump.
    void SetClock(Clock clock);
    std::int64_t Now() const { return mClock(); }

    // Delay and interval in milliseconds; an interval of 0 makes a one-shot job, a maxTimes of 0
    // an unlimited one. Returns the job's id. Throws std::logic_error for an empty function.
    template <class Function, class... Args>
    std::string AddTask(std::int64_t delay, std::int64_t interval, int maxTimes, Function func,
                        Args... args) {
        if constexpr (IsNullable<Function>::value) {
            if (!func) {
                FailOnMissingFunction();
            }
        }
        auto task = std::make_shared<TimesTask<Args...>>(
            Now(), delay, interval, maxTimes, typename TimesTask<Args...>::Function(std::move(func)),
            std::move(args)...);
        return Enqueue(std::move(task));
    }

    // One pass: runs every due job in queue order, awaiting each before the next. Fails when a
    // job fails; the jobs not yet visited run in the next pass.
    engine::Task<void> Tick();
    // What the host calls each step: a pass whose failure is logged. Allocates nothing while no
    // job is due.
    void TickFromHost();

    std::size_t TaskCount() const;

  private:
    // Only function pointers and std::function objects can be missing; a lambda never is.
    template <class F>
    struct IsNullable : std::is_pointer<F> {};
    template <class Signature>
    struct IsNullable<std::function<Signature>> : std::true_type {};

    using TaskPointer = std::shared_ptr<TimesTaskAbstract>;

    std::string Enqueue(TaskPointer task);
    [[noreturn]] static void FailOnMissingFunction();
    // Walks the queue up to the first job that starts a run and hands that run back, or, at the
    // end of the queue, puts the visited unfinished jobs back and returns nothing.
    std::optional<engine::Task<void>> Advance(TaskPointer& started);
    engine::Task<void> AwaitRun(TaskPointer task, engine::Task<void> run);
    engine::Task<void> FinishFromHost(TaskPointer task, engine::Task<void> run);

    Clock mClock;
    mutable std::mutex queueLock;
    std::list<TaskPointer> taskQueue;   // waiting to be visited in the current pass
    std::list<TaskPointer> taskQueue1;  // visited in the current pass
};

}  // namespace QuorexCloud
