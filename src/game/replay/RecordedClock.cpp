/*
 * Builds the game's time from the seconds given to frames, plus an offset that grows whenever that
 * time strays too far from the wall clock.
 */
#include "game/replay/RecordedClock.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/time/Clock.h"

namespace lumbra {

RecordedClock::RecordedClock(const engine::Clock& clock, std::int64_t startMs,
                             std::function<std::int64_t()> wallMs)
    : mClock(&clock), mStartMs(startMs), mWallMs(std::move(wallMs)), mWallAtStartMs(mWallMs()) {}

std::int64_t RecordedClock::NowMs() {
    const auto framesMs = static_cast<std::int64_t>(mClock->RealtimeSinceStartup() * 1000.0);
    // With 60000 ms passed on the wall, 52000 in frames and no offset, the drift is 8000, so the
    // offset becomes 8000 and now matches the wall. A negative drift moves the time back.
    const std::int64_t drift = (mWallMs() - mWallAtStartMs) - (framesMs + mOffsetMs);
    if (std::llabs(drift) > kMostDriftMs) {
        mOffsetMs += drift;
        engine::Log::Warning(
            "the wall clock moved " + std::to_string(drift) + " ms from the frames' time at frame " +
            std::to_string(mClock->FrameCount()) +
            "; the game follows the wall, and a replay of this recording sees other dates from here");
    }
    return mStartMs + framesMs + mOffsetMs;
}

}  // namespace lumbra
