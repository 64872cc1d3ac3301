/*
 * Holds the state of one timer record and the setters that steer it. Init readies a pooled record,
 * and Clear empties it and ends its handles. Pause and Stop only mark the state, which
 * TimerManager acts on in its next pass.
 */
#include "framework/core/timer/TimerOperation.h"

#include "framework/core/time/GameClock.h"

namespace Vrel {

void TimerOperation::Reset(TimerType pType, TimerState pState) {
    mCallback = LuGameAction<>();
    mState = pState;
    mLoop = 0;
    mDelay = 0;
    mId.clear();
    mFrame = 1;
    mSecond = 0;
    mGap = 1;
    mIsDelayCall = true;
    mType = pType;
}

// The new generation makes earlier handles go dead; Init leaves it alone, so a handle made after
// Init matches.
void TimerOperation::Clear() {
    Reset(mType, TimerState::None);
    mNode = nullptr;
    ++mGeneration;
}

void TimerOperation::Init(TimerType pType) {
    Reset(pType, TimerState::Prepare);
}

// For a new undelayed timer, a gap of 2.5 seeds mFrame with 2, is due at 3 on the first pass, and
// then on every third pass.
TimerOperation& TimerOperation::SetGap(float pGap) {
    mGap = pGap;
    if (IsFrameType(mType)) {
        mFrame = static_cast<std::int64_t>(pGap);
    }
    return *this;
}

TimerOperation& TimerOperation::SetLoop(int pLoop) {
    mLoop = pLoop;
    return *this;
}

TimerOperation& TimerOperation::SetDelay(float pDelay) {
    mDelay = pDelay;
    if (pDelay > 0) {
        mIsDelayCall = false;
    }
    return *this;
}

TimerOperation& TimerOperation::SetId(std::string pId) {
    mId = std::move(pId);
    return *this;
}

TimerOperation& TimerOperation::Pause() {
    mState = TimerState::Pause;
    return *this;
}

// The gap of a second timer starts over from now, while a started delay keeps its moment, as
// mDelay is not shifted.
TimerOperation& TimerOperation::Resume() {
    mState = TimerState::Running;
    if (mType == TimerType::GameSecond) {
        mSecond = GameClock::Time();
    } else if (mType == TimerType::WorldSecond) {
        mSecond = GameClock::RealtimeSinceStartup();
    } else {
        mSecond = 0;
    }
    return *this;
}

// The zero loop outlasts a Resume: Evaluate sees it and stops the timer again.
TimerOperation& TimerOperation::Stop() {
    mLoop = 0;
    mState = TimerState::Stop;
    return *this;
}

TimerOperation& TimerOperation::OnComplete(LuGameAction<> pCallback) {
    mCallback = std::move(pCallback);
    return *this;
}

}  // namespace Vrel
