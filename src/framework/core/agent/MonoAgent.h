#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "framework/core/agent/DelayedQueueItem.h"
#include "framework/core/callback/LuGameAction.h"

namespace Vrel {

class BoundClock;

// The component on the persistent "[Nuvrel]" object that carries the engine's frame, late-frame,
// fixed-step, pause and quit notifications to the framework's modules, and runs work queued for
// the main thread. Hooks may be subscribed from any thread; queues may be filled from any thread.
class MonoAgent : public engine::Behaviour {
  public:
    using Action = std::function<void()>;
    using Behaviour::Behaviour;
    ~MonoAgent() override;

    AtomicCallback<LuGameAction<>> update;
    AtomicCallback<LuGameAction<>> fixedUpdate;
    AtomicCallback<LuGameAction<>> lateUpdate;
    AtomicCallback<LuGameAction<bool>> applicationPause;
    AtomicCallback<LuGameAction<>> applicationQuit;
    // Where the native plug-in's messages go once the bridge subscribes.
    AtomicCallback<LuGameAction<std::string>> androidMessage;
    AtomicCallback<LuGameAction<std::string>> iosMessage;

    // Runs `pAction` once the game clock has moved `pDelay` seconds on; within a millisecond of
    // zero it runs in the next frame.
    void DelayCall(Action pAction, float pDelay);
    void Clear();
    // The framework clock the delays are measured on; set on the main thread as the agent is
    // made, so a worker that queues never has to look the framework up.
    void SetClock(BoundClock* pClock) { mClock = pClock; }

    // Receivers the native plug-in calls by name.
    void OnReceiveAndroidData(const std::string& pMsg);
    void OnReceiveIosData(const std::string& pMsg);

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

  private:
    double Now() const;

    BoundClock* mClock = nullptr;
    std::mutex mActionsLock;
    std::vector<Action> mActions;
    std::vector<Action> mCurrentActions;
    std::mutex mDelayedLock;
    std::vector<DelayedQueueItem<Action>> mDelayed;
    std::vector<DelayedQueueItem<Action>> mCurrentDelayed;
};

}  // namespace Vrel
