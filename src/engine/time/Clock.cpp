/*
 * Turns each frame's real seconds into capped, scaled and fixed-step time; BeginFrame comes first,
 * then TakeFixedStep is repeated until it returns false.
 */
#include "engine/time/Clock.h"

#include <algorithm>

namespace engine {

void Clock::BeginFrame(double realSeconds) {
    realSeconds = std::max(0.0, realSeconds);
    mRealDelta = realSeconds;
    mRealtime += realSeconds;
    mUnscaledDeltaTime = std::min(realSeconds, kMaximumDeltaTime);
    mUnscaledTime += mUnscaledDeltaTime;
    mDeltaTime = mUnscaledDeltaTime * mTimeScale;
    mTime += mDeltaTime;
    ++mFrameCount;
}

bool Clock::TakeFixedStep() {
    // From zero, a 0.05 s frame gives steps to 0.02 and 0.04; the other 0.01 carries over.
    if (mFixedTime + kFixedDeltaTime > mTime + kTimeTolerance) {
        return false;
    }
    mFixedTime += kFixedDeltaTime;
    return true;
}

}  // namespace engine
