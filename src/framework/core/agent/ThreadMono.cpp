#include "framework/core/agent/ThreadMono.h"

#include <exception>

#include "framework/core/agent/ThreadManager.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/ModuleEntry.h"
#include "framework/core/time/GameClock.h"

namespace Vrel {
namespace {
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

void ThreadMono::AddAction(const LuGameAction<>& pAction) {
    std::lock_guard lock(mActionsLock);
    mActions.push_back(pAction);
    ++sActionCount;
}

void ThreadMono::After(const LuGameAction<>& pAction, float pTime) {
    std::lock_guard lock(mDelayedLock);
    mDelayed.push_back({GameClock::Time() + pTime, pAction});
    ++sDelayActionCount;
}

void ThreadMono::Update() {
    if (mCompletions) {
        std::lock_guard lock(*mCompletionsLock);
        mCompletions->Drain();
    }
    if (sActionCount.load() != 0) {
        mRunActions.clear();
        {
            std::lock_guard lock(mActionsLock);
            mRunActions.swap(mActions);
            sActionCount = 0;
        }
        for (const LuGameAction<>& action : mRunActions) {
            RunLogged(action);
        }
        mRunActions.clear();
    }
    if (sDelayActionCount.load() != 0) {
        mRunDelayed.clear();
        {
            const double now = GameClock::Time();
            std::lock_guard lock(mDelayedLock);
            std::size_t kept = 0;
            for (std::size_t i = 0; i < mDelayed.size(); ++i) {
                if (mDelayed[i].time <= now) {
                    mRunDelayed.push_back(std::move(mDelayed[i]));
                    --sDelayActionCount;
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
    if (ThreadManager* manager = ModuleEntry::FindModule<ThreadManager>()) {
        manager->ThreadMonoDestroyed(*this);
    }
}

void ThreadMono::Clear() {
    {
        std::lock_guard lock(mActionsLock);
        mActions.clear();
        mRunActions.clear();
        sActionCount = 0;
    }
    {
        std::lock_guard lock(mDelayedLock);
        mDelayed.clear();
        mRunDelayed.clear();
        sDelayActionCount = 0;
    }
}

}  // namespace Vrel
