#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "engine/async/MainThreadQueue.h"
#include "engine/core/Behaviour.h"
#include "framework/core/agent/DelayedQueueItem.h"
#include "framework/core/callback/LuGameAction.h"

namespace Vrel {

class BoundClock;

// The thread module's main-thread queue, a second component on the agent object. Any thread may
// queue; each frame the main thread runs what is due, logging a failing action and going on.
class ThreadMono : public engine::Behaviour {
  public:
    using Behaviour::Behaviour;

    void AddAction(const LuGameAction<>& pAction);
    void After(const LuGameAction<>& pAction, float pTime);
    void Clear();
    // Completions of the thread module's worker actions, drained here on the main thread.
    // The lock is the one the thread module holds while it submits, so a completion never runs
    // while its submitting thread still holds the task.
    void SetCompletions(engine::MainThreadQueue* pCompletions, std::mutex* pLock) {
        mCompletions = pCompletions;
        mCompletionsLock = pLock;
    }
    // The clock that stamps delayed work; set on the main thread before any worker queues, so a
    // worker never has to look the framework up.
    void SetClock(const BoundClock* pClock) { mClock = pClock; }

    void Update() override;
    void OnDestroy() override;

    int ActionCount() const { return mActionCount.load(); }
    int DelayActionCount() const { return mDelayActionCount.load(); }

  private:
    double Now() const;

    // What this queue holds, read without its lock by the frame that has nothing to do.
    std::atomic<int> mActionCount{0};
    std::atomic<int> mDelayActionCount{0};
    const BoundClock* mClock = nullptr;

    std::mutex mActionsLock;
    std::vector<LuGameAction<>> mActions;
    std::vector<LuGameAction<>> mRunActions;
    std::mutex mDelayedLock;
    std::vector<DelayedQueueItem<LuGameAction<>>> mDelayed;
    std::vector<DelayedQueueItem<LuGameAction<>>> mRunDelayed;
    engine::MainThreadQueue* mCompletions = nullptr;
    std::mutex* mCompletionsLock = nullptr;
};

}  // namespace Vrel
