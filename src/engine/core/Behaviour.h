#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/schedule/Routine.h"

namespace engine {

using InvokeId = std::uint64_t;

// A component with a life cycle, called in the order a Unity-style engine uses: Awake when its
// object first becomes active, OnEnable/OnDisable as it becomes active-and-enabled or stops being
// so, Start before its first frame, then FixedUpdate (0.02 s steps), Update and LateUpdate each
// frame, and OnDestroy when it goes away (only if Awake ran).
class Behaviour : public Component {
  public:
    using Component::Component;
    ~Behaviour() override;

    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Calls on game time. They keep running while the behaviour is disabled and end with it.
    InvokeId Invoke(std::function<void()> call, double delaySeconds);
    InvokeId InvokeRepeating(std::function<void()> call, double delaySeconds, double rateSeconds);
    void CancelInvoke();
    void CancelInvoke(InvokeId id);
    bool IsInvoking() const;

    // Routines run until they finish, are stopped, or their object is deactivated or destroyed.
    // StartRoutine runs the routine at once up to its first wait.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    // This behaviour's routine started from `root` (its Routine::Handle()), while it runs.
    void StopRoutine(std::coroutine_handle<> root);
    void StopAllRoutines();

    // Asynchronous work done for this behaviour (a service call it awaits, a delay): the behaviour
    // keeps the task and cancels it when it is destroyed, so nothing resumes into it afterwards.
    void RunTask(Task<void> task);
    std::size_t RunningTaskCount() const;

    // A callback for something that may outlive this behaviour (a session, a tween elsewhere):
    // once the behaviour is destroyed, calling it does nothing.
    template <class Call>
    auto WhileAlive(Call call) {
        if (!mLifetime) {
            mLifetime = std::make_shared<char>();
        }
        return [alive = std::weak_ptr<char>(mLifetime), call = std::move(call)](auto&&... args) mutable {
            if (!alive.expired()) {
                call(std::forward<decltype(args)>(args)...);
            }
        };
    }

  private:
    // The behaviour is going: its callbacks go quiet and its tasks are cancelled.
    void EndAsyncWork();

    friend class Lifecycle;
    friend class World;
    bool mEnabled = true;
    bool mAwoken = false;
    bool mStarted = false;
    bool mEnabledCalled = false;  // OnEnable ran and OnDisable has not yet
    std::vector<Task<void>> mTasks;
    std::shared_ptr<char> mLifetime;
};

}  // namespace engine
