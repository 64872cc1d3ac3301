#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/async/Task.h"

namespace QuorexCloud {

// One scheduled job of the task ticker. Times are milliseconds on a monotonic clock, so setting
// the device clock back (or forward) neither stalls nor bunches a periodic job.
class TimesTaskAbstract {
  public:
    TimesTaskAbstract(std::int64_t nowMilliseconds, std::int64_t delayMilliseconds,
                      std::int64_t intervalMilliseconds, int maxTimes);
    virtual ~TimesTaskAbstract() = default;
    TimesTaskAbstract(const TimesTaskAbstract&) = delete;
    TimesTaskAbstract& operator=(const TimesTaskAbstract&) = delete;

    const std::string& Id() const { return mId; }
    std::int64_t StartTime() const { return mStartTime; }
    std::int64_t NextTime() const { return mNextTime; }
    std::int64_t Interval() const { return mInterval; }
    int MaxTimes() const { return mMaxTimes; }
    int CurrentTimes() const { return mCurrentTimes; }
    bool IsFinished() const { return mMaxTimes != 0 && mCurrentTimes >= mMaxTimes; }
    // A run whose task has not completed yet; such a task is not started again.
    bool InFlight() const { return mInFlight; }

    // Starts a run when one is due at `nowMilliseconds` and the previous run has completed. The
    // run is counted and the next one scheduled (from the start of this one) before the job's
    // function is called, so a run that throws or never completes is not repeated early.
    std::optional<engine::Task<void>> Execute(std::int64_t nowMilliseconds);

    // Called by the ticker when the run started by Execute has completed or failed.
    void RunCompleted() { mInFlight = false; }

  protected:
    virtual engine::Task<void> ExecuteInternal() = 0;

  private:
    std::string mId;
    std::int64_t mStartTime;
    std::int64_t mNextTime;
    std::int64_t mInterval;
    int mMaxTimes;
    int mCurrentTimes = 0;
    bool mInFlight = false;
};

}  // namespace QuorexCloud
