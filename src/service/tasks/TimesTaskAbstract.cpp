/*
 * Decides when a job may run, counts its runs and plans the next.
 */
#include "service/tasks/TimesTaskAbstract.h"

#include "engine/crypto/Uuid.h"

namespace QuorexCloud {

TimesTaskAbstract::TimesTaskAbstract(std::int64_t nowMilliseconds, std::int64_t delayMilliseconds,
                                     std::int64_t intervalMilliseconds, int maxTimes)
    : mId(engine::NewUuidV4()),
      mStartTime(nowMilliseconds + delayMilliseconds),
      mNextTime(mStartTime),
      mInterval(intervalMilliseconds),
      mMaxTimes(intervalMilliseconds == 0 ? 1 : maxTimes) {}

std::optional<engine::Task<void>> TimesTaskAbstract::Execute(std::int64_t nowMilliseconds) {
    const bool due = (mMaxTimes == 0 || mCurrentTimes < mMaxTimes) && nowMilliseconds >= mNextTime;
    if (!due || mInFlight) {
        return std::nullopt;
    }
    ++mCurrentTimes;
    // With an interval of 1000, a run due at 5000 but started at 5300 sets the next to 6300.
    mNextTime = nowMilliseconds + mInterval;
    mInFlight = true;
    try {
        return ExecuteInternal();
    } catch (...) {
        // Without a task to await, the ticker never calls RunCompleted, and the job would stay
        // blocked.
        mInFlight = false;
        throw;
    }
}

}  // namespace QuorexCloud
