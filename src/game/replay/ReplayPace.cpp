/*
 * Paces frames against a running due time, so small delays are made up by later frames instead of
 * adding up.
 */
#include "game/replay/ReplayPace.h"

#include <thread>
#include <utility>

namespace lumbra {

ReplayPace::ReplayPace(double speed, Now now, SleepUntil sleepUntil)
    : mSpeed(speed), mNow(std::move(now)), mSleepUntil(std::move(sleepUntil)) {
    if (!mSleepUntil) {
        mSleepUntil = [](Clock::time_point until) { std::this_thread::sleep_until(until); };
    }
}

void ReplayPace::Wait(double seconds) {
    const Clock::time_point now = mNow();
    const auto share =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds / mSpeed));
    // At speed 4 a frame of 0.02 s adds 5 ms to the last due time; the first call counts from now.
    Clock::time_point due = mDue.value_or(now) + share;
    if (due < now - kMostBehind) {
        // A replay 400 ms late is treated as 250 ms late, and the rest is given up.
        due = now - kMostBehind;
    }
    mDue = due;
    if (due > now) {
        mSleepUntil(due);
    }
}

}  // namespace lumbra
