/*
 * Passes the engine's frame and application notifications on to the subscribed hooks, and runs the
 * work queued through DelayCall. Queuing appends to mActions or mDelayed under that queue's lock.
 * Update moves what is due into mCurrentActions and mCurrentDelayed and runs it from there with no
 * lock held, so a running action can itself call DelayCall without deadlocking. OnDestroy unbinds
 * the clock and then reports to MonoManager.
 */
#include "framework/core/agent/MonoAgent.h"

#include <cmath>

#include "framework/core/agent/MonoManager.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/time/GameClock.h"

namespace Vrel {

MonoAgent::~MonoAgent() = default;

double MonoAgent::Now() const {
    return mClock ? mClock->Time() : GameClock::Time();
}

// With the clock at 10, a delay of 2 is stored as due at 12, while 0.0005 goes to the plain queue.
// A delay of -1 is stored as due at 9, so it is already due when the delayed queue is next
// scanned.
void MonoAgent::DelayCall(Action pAction, float pDelay) {
    if (std::fabs(pDelay) > 0.001f) {
        std::lock_guard lock(mDelayedLock);
        mDelayed.push_back({Now() + pDelay, std::move(pAction)});
    } else {
        std::lock_guard lock(mActionsLock);
        mActions.push_back(std::move(pAction));
    }
}

void MonoAgent::Update() {
    update.Load().Invoke();

    mCurrentActions.clear();
    {
        std::lock_guard lock(mActionsLock);
        // The swap empties mActions in one step; an action queued from here on waits for the next
        // frame.
        mCurrentActions.swap(mActions);
    }
    for (const Action& action : mCurrentActions) {
        if (!action) {
            continue;
        }
        try {
            action();
        } catch (...) {
            TLogger::LogCurrentException("");
        }
    }
    mCurrentActions.clear();

    mCurrentDelayed.clear();
    {
        const double now = Now();
        std::lock_guard lock(mDelayedLock);
        // Compacts in place, keeping queue order rather than sorting by due time. With times 3, 9,
        // 5 and now 5, the first and third move out, 9 slides to slot 0 and kept ends at 1.
        // Testing kept against i avoids moving an item onto itself.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < mDelayed.size(); ++i) {
            if (mDelayed[i].time <= now) {
                mCurrentDelayed.push_back(std::move(mDelayed[i]));
            } else if (kept != i) {
                mDelayed[kept++] = std::move(mDelayed[i]);
            } else {
                ++kept;
            }
        }
        mDelayed.resize(kept);
    }
    // One failing item must not drop the others due in the same frame: each is caught and logged.
    for (const DelayedQueueItem<Action>& item : mCurrentDelayed) {
        if (!item.action) {
            continue;
        }
        try {
            item.action();
        } catch (...) {
            TLogger::LogCurrentException("");
        }
    }
    mCurrentDelayed.clear();
}

void MonoAgent::FixedUpdate() {
    fixedUpdate.Load().Invoke();
}
void MonoAgent::LateUpdate() {
    lateUpdate.Load().Invoke();
}
void MonoAgent::OnApplicationPause(bool paused) {
    applicationPause.Load().Invoke(paused);
}
void MonoAgent::OnApplicationQuit() {
    applicationQuit.Load().Invoke();
}

void MonoAgent::OnReceiveAndroidData(const std::string& pMsg) {
    TLogger::Debug("OnReceiveAndroidData " + pMsg);
    androidMessage.Load().Invoke(pMsg);
}

void MonoAgent::OnReceiveIosData(const std::string& pMsg) {
    TLogger::Debug("OnReceiveIosData " + pMsg);
    iosMessage.Load().Invoke(pMsg);
}

void MonoAgent::Clear() {
    StopAllRoutines();
    update.Reset();
    fixedUpdate.Reset();
    lateUpdate.Reset();
    applicationPause.Reset();
    applicationQuit.Reset();
    {
        std::lock_guard lock(mActionsLock);
        mActions.clear();
    }
    {
        std::lock_guard lock(mDelayedLock);
        mDelayed.clear();
    }
    mCurrentActions.clear();
    mCurrentDelayed.clear();
}

void MonoAgent::OnDestroy() {
    // The agent lives as long as its world; once it goes, so does the clock the framework reads.
    if (mClock) {
        mClock->Bind(nullptr);
    } else {
        GameClock::Bind(nullptr);
    }
    if (MonoManager* mono = ModuleHub::ExistingMono()) {
        mono->AgentDestroyed(*this);
    }
}

}  // namespace Vrel
