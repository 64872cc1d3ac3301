/*
 * Drives pooled timer records through Prepare, Running, Call and Stop, one timer type per pass.
 * The public factories go through Add, which fills a record, links it into the one list and
 * returns a handle. Pass first walks that list, letting Evaluate and Start update states and
 * collecting records to call or delete; only then does it run callbacks and unregister stopped
 * timers. Callbacks can therefore add or remove timers without disturbing the walk. The Init event
 * hooks the three ticks that start the passes.
 */
#include "framework/core/timer/TimerManager.h"

#include "framework/core/agent/MonoManager.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/FrameworkShared.h"
#include "framework/core/module/ModuleHub.h"

namespace Vrel {
namespace {
// Room for 64 picks per pass without allocating; a bigger pass grows the vectors, and clear()
// keeps the grown capacity.
constexpr std::size_t kScratchCapacity = 64;
}  // namespace

TimerManager::TimerManager() : mShared(FrameworkShared::Of()) {
    mCallList.reserve(kScratchCapacity);
    mDelList.reserve(kScratchCapacity);
}

TimerManager::~TimerManager() {
    ResetData();
}

void TimerManager::OnEvent(ModuleState state) {
    if (state == ModuleState::Init) {
        ResetData();
        MonoManager& mono = ModuleHub::Mono();
        mono.AddUpdate(LuGameAction<>::From(this, &TimerManager::OnUpdate));
        mono.AddLateUpdate(LuGameAction<>::From(this, &TimerManager::OnLateUpdate));
        mono.AddFixedUpdate(LuGameAction<>::From(this, &TimerManager::OnFixedUpdate));
    } else if (state == ModuleState::Launch) {
        ResetData();
    }
}

// Timers registered so far are dropped. Their records go back to the pool, so every handle to
// them goes dead instead of steering a record that a later timer reuses.
void TimerManager::ResetData() {
    while (mAllTimers.first()) {
        TimerOperation* timer = mAllTimers.first()->Value();
        mAllTimers.RemoveFirst();
        mShared.references.Release(*timer);
    }
    mTimerCount = 0;
    mCallList.clear();
    mDelList.clear();
}

// Init has to come first, as it resets the fields set after it. For frame types mFrame starts at
// the gap, so an undelayed timer is due on its first pass instead of one gap later: gap 5 gives
// mFrame 5, the pass makes it 6, and 5 <= 6. A negative count repeats without end, because Pass
// lowers only positive counts.
ITimerOperation TimerManager::Add(TimerType pType, float pDelay, int pCount, LuGameAction<> pCallback,
                                  float pGap) {
    TimerOperation& timer = mShared.references.Get<TimerOperation>();
    timer.Init(pType);
    timer.mCallback = std::move(pCallback);
    timer.mGap = pGap;
    if (TimerOperation::IsFrameType(pType)) {
        timer.mFrame = static_cast<std::int64_t>(pGap);
    }
    timer.SetLoop(pCount);
    timer.SetDelay(pDelay);
    Register(timer);
    return ITimerOperation(&timer);
}

ITimerOperation TimerManager::Action(LuGameAction<> pCallback) {
    return Add(TimerType::GameFrame, 0, -1, std::move(pCallback), 1);
}
ITimerOperation TimerManager::ActionLate(LuGameAction<> pCallback) {
    return Add(TimerType::GameFrame, 0, -1, std::move(pCallback), 1);
}
ITimerOperation TimerManager::WaitAction(int pWaitTime, LuGameAction<> pCallback) {
    return Add(TimerType::GameFrame, static_cast<float>(pWaitTime), 1, std::move(pCallback), 1);
}
ITimerOperation TimerManager::Second(LuGameAction<> pCallback) {
    return Add(TimerType::GameSecond, 0, -1, std::move(pCallback), 1);
}
ITimerOperation TimerManager::WaitSecond(float pWaitTime, LuGameAction<> pCallback) {
    return Add(TimerType::GameSecond, pWaitTime, 1, std::move(pCallback), 1);
}
ITimerOperation TimerManager::RealSecond(LuGameAction<> pCallback) {
    return Add(TimerType::WorldSecond, 0, -1, std::move(pCallback), 1);
}

void TimerManager::Register(TimerOperation& pTimer) {
    if (pTimer.mNode) {
        return;
    }
    pTimer.mNode = mAllTimers.AddLast(&pTimer);
    ++mTimerCount;
}

// mNode doubles as the registered flag, so a second call does nothing. It is cleared before
// Release, after which the record may serve another timer.
void TimerManager::Unregister(TimerOperation& pTimer) {
    if (!pTimer.mNode) {
        return;
    }
    --mTimerCount;
    mAllTimers.Remove(pTimer.mNode);
    pTimer.mNode = nullptr;
    mShared.references.Release(pTimer);
}

void TimerManager::Remove(const ITimerOperation& pTimer) {
    if (TimerOperation* timer = pTimer.Get()) {
        Unregister(*timer);
    }
}

void TimerManager::Pause(const ITimerOperation& pTimer) {
    if (TimerOperation* timer = pTimer.Get()) {
        timer->Pause();
    }
}

void TimerManager::Resume(const ITimerOperation& pTimer) {
    if (TimerOperation* timer = pTimer.Get()) {
        timer->Resume();
    }
}

void TimerManager::Stop(const ITimerOperation& pTimer) {
    if (TimerOperation* timer = pTimer.Get()) {
        timer->Stop();
    }
}

void TimerManager::PauseAll() {
    for (TimerOperation* timer : mAllTimers) {
        timer->Pause();
    }
}

void TimerManager::ResumeAll() {
    for (TimerOperation* timer : mAllTimers) {
        timer->Resume();
    }
}

void TimerManager::StopAll() {
    for (TimerOperation* timer : mAllTimers) {
        timer->Stop();
    }
}

bool TimerManager::Contains(const ITimerOperation& pTimer) const {
    const TimerOperation* timer = pTimer.Get();
    return timer && timer->mNode;
}

TimerOperation* TimerManager::FindById(std::string_view pId) const {
    for (TimerOperation* timer : mAllTimers) {
        if (timer->mId == pId) {
            return timer;
        }
    }
    return nullptr;
}

void TimerManager::Remove(std::string_view pId) {
    if (TimerOperation* timer = FindById(pId)) {
        Unregister(*timer);
    }
}

void TimerManager::Pause(std::string_view pId) {
    if (TimerOperation* timer = FindById(pId)) {
        timer->Pause();
    }
}

void TimerManager::Resume(std::string_view pId) {
    if (TimerOperation* timer = FindById(pId)) {
        timer->Resume();
    }
}

void TimerManager::Stop(std::string_view pId) {
    if (TimerOperation* timer = FindById(pId)) {
        timer->Stop();
    }
}

double TimerManager::ClockOf(TimerType pType) const {
    return pType == TimerType::WorldSecond ? mShared.clock.RealtimeSinceStartup() : mShared.clock.Time();
}

inline void TimerManager::Evaluate(TimerOperation& t, double now) {
    if (t.mState == TimerState::Pause || t.mState == TimerState::Stop) {
        return;
    }
    // No calls left, or a loop set to 0 before the first one: stop without calling.
    if (t.mLoop == 0) {
        t.mState = TimerState::Stop;
        return;
    }
    if (TimerOperation::IsFrameType(t.mType)) {
        ++t.mFrame;
        // The delay counts down in passes, and the call comes on the first pass that finds it used
        // up. A delay of 3 with gap 1 drops to 2 on the first pass, is 3 again once Start adds the
        // gap, then reads 2, 1, 0, and the call comes on the fifth pass.
        if (t.mDelay > 0) {
            t.mDelay -= 1;
        } else if (t.mGap <= static_cast<float>(t.mFrame)) {
            t.mState = TimerState::Call;
            t.mFrame = 0;
        }
        return;
    }
    // Once started, mDelay is a clock moment and mSecond follows the clock until it gets there.
    // Delay 2 started at 10 gives moment 12; the pass that reads 12 or more only stores the
    // reading, and the next pass makes the first call. From then on mSecond holds the time of the
    // last call and the gap decides.
    if (t.mSecond - t.mDelay < 0) {
        t.mSecond = now;
    } else if (!t.mIsDelayCall) {
        t.mState = TimerState::Call;
        t.mSecond = now;
        t.mIsDelayCall = true;
    } else if (now - t.mSecond >= t.mGap) {
        t.mState = TimerState::Call;
        t.mSecond = now;
    }
}

// Turns a second timer's relative delay into a clock moment; a frame timer adds its gap to the
// countdown instead. Only a timer still in Prepare after Evaluate gets here, so an undelayed frame
// timer that is due at once skips it.
inline void TimerManager::Start(TimerOperation& t, double now) {
    t.mState = TimerState::Running;
    const double stamp = TimerOperation::IsFrameType(t.mType) ? t.mGap : now;
    t.mSecond = stamp;
    t.mDelay += stamp;
}

void TimerManager::Pass(TimerType pType) {
    if (mTimerCount == 0) {
        return;
    }
    mCallList.clear();
    mDelList.clear();
    const double now = TimerOperation::IsFrameType(pType) ? 0.0 : ClockOf(pType);
    for (TimerOperation* timer : mAllTimers) {
        if (timer->mType != pType) {
            continue;
        }
        Evaluate(*timer, now);
        if (timer->mState == TimerState::Prepare) {
            Start(*timer, now);
        } else if (timer->mState == TimerState::Call) {
            mCallList.push_back({timer, timer->generation()});
        } else if (timer->mState == TimerState::Stop) {
            mDelList.push_back({timer, timer->generation()});
        }
    }
    for (const Picked& picked : mCallList) {
        if (!picked.Live()) {
            continue;
        }
        TimerOperation& timer = *picked.timer;
        // Counted before the callback runs, so a SetLoop made inside the callback is not lowered
        // afterwards.
        if (timer.mLoop > 0) {
            --timer.mLoop;
        }
        if (!timer.mCallback.IsNone()) {
            // A copy: the callback may remove its own timer, which clears the record.
            const LuGameAction<> callback = timer.mCallback;
            try {
                callback.Invoke();
            } catch (...) {
                TLogger::LogCurrentException("");
            }
        }
        // Stop inside the callback zeroes the loop, so it holds here. A used-up timer is only
        // marked now; the next pass of its type unregisters it, since this pass's delete list was
        // filled during the walk.
        if (picked.Live()) {
            timer.mState = timer.mLoop != 0 ? TimerState::Running : TimerState::Stop;
        }
    }
    for (const Picked& picked : mDelList) {
        if (picked.Live()) {
            Unregister(*picked.timer);
        }
    }
}

}  // namespace Vrel
