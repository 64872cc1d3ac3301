#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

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

  private:
    friend class Lifecycle;
    friend class World;
    bool mEnabled = true;
    bool mAwoken = false;
    bool mStarted = false;
    bool mEnabledCalled = false;  // OnEnable ran and OnDisable has not yet
};

}  // namespace engine
