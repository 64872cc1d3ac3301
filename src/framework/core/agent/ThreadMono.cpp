/*
 * Holds callbacks queued from any thread and runs them in Update. A frame has a fixed order:
 * worker completions, then plain actions, then delayed ones that have come due. Each counter
 * changes under the lock of the queue it describes, which lets Update read it without the lock and
 * skip an empty queue.
 */
#include "framework/core/agent/ThreadMono.h"

#include <exception>

#include "framework/core/agent/ThreadManager.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/ModuleEntry.h"
#include "framework/core/time/GameClock.h"

namespace Vrel {
namespace {
// Keeps an exception inside the callback that threw it, so the rest of the batch still runs.
void RunLogged(const LuGameAction<>& action) {
    try {
        action.Invoke();
    } catch (const std::exception& error) {
        TLogger::Error(error.what());
    } catch (...) {
        TLogger::Error("unknown exception");
    }
}
}  // namespace

double ThreadMono::Now() const {
    return mClock ? mClock->Time() : GameClock::Time();
}

void ThreadMono::AddAction(const LuGameAction<>& pAction) {
    std::lock_guard lock(mActionsLock);
    mActions.push_back(pAction);
    ++mActionCount;
}

void ThreadMono::After(const LuGameAction<>& pAction, float pTime) {
    std::lock_guard lock(mDelayedLock);
    // The due time is fixed at queuing: 2.5 seconds asked for at clock 10 gives 12.5.
    mDelayed.push_back({Now() + pTime, pAction});
    ++mDelayActionCount;
}

void ThreadMono::Update() {
    if (mCompletions) {
        std::lock_guard lock(*mCompletionsLock);
        mCompletions->Drain();
    }
    if (mActionCount.load() != 0) {
        mRunActions.clear();
        {
            std::lock_guard lock(mActionsLock);
            mRunActions.swap(mActions);
            // Zeroed under the same lock as the swap; done later, it could wipe out the count of
            // an action added in between, which would then sit unnoticed.
            mActionCount = 0;
        }
        for (const LuGameAction<>& action : mRunActions) {
            RunLogged(action);
        }
        mRunActions.clear();
    }
    if (mDelayActionCount.load() != 0) {
        mRunDelayed.clear();
        {
            const double now = Now();
            std::lock_guard lock(mDelayedLock);
            std::size_t kept = 0;
            for (std::size_t i = 0; i < mDelayed.size(); ++i) {
                if (mDelayed[i].time <= now) {
                    mRunDelayed.push_back(std::move(mDelayed[i]));
                    // Counted down one by one because items not yet due stay queued: with three
                    // queued and two due, the counter and kept both end at 1.
                    --mDelayActionCount;
                } else if (kept != i) {
                    mDelayed[kept++] = std::move(mDelayed[i]);
                } else {
                    ++kept;
                }
            }
            mDelayed.resize(kept);
        }
        for (const auto& item : mRunDelayed) {
            RunLogged(item.action);
        }
        mRunDelayed.clear();
    }
}

void ThreadMono::OnDestroy() {
    // Makes the manager forget this component; its RunInMainThread calls then do nothing.
    if (ThreadManager* manager = ModuleEntry::FindModule<ThreadManager>()) {
        manager->ThreadMonoDestroyed(*this);
    }
}

void ThreadMono::Clear() {
    {
        std::lock_guard lock(mActionsLock);
        mActions.clear();
        mRunActions.clear();
        mActionCount = 0;
    }
    {
        std::lock_guard lock(mDelayedLock);
        mDelayed.clear();
        mRunDelayed.clear();
        mDelayActionCount = 0;
    }
}

}  // namespace Vrel
