#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/core/callback/LuGameAction.h"
#include "framework/core/container/CusLinkedList.h"
#include "framework/core/module/LuGameModule.h"
#include "framework/core/timer/TimerOperation.h"

namespace Vrel {

struct FrameworkShared;

// The timer module: callbacks after a delay, once or repeatedly, counted in frames of the
// per-frame or late-frame tick, or in seconds of the game clock or real time (checked at the
// engine's fixed steps). Records are pooled; callers hold generation-checked handles.
class TimerManager : public LuGameModule {
  public:
    TimerManager();
    ~TimerManager() override;

    int priority() const override { return ModulePriorityId::kTimer; }
    void OnEvent(ModuleState state) override;

    ITimerOperation Action(LuGameAction<> pCallback);
    ITimerOperation ActionLate(LuGameAction<> pCallback);
    ITimerOperation WaitAction(int pWaitTime, LuGameAction<> pCallback);
    ITimerOperation Second(LuGameAction<> pCallback);
    ITimerOperation WaitSecond(float pWaitTime, LuGameAction<> pCallback);
    ITimerOperation RealSecond(LuGameAction<> pCallback);

    // Unregisters at once and returns the record to the pool.
    void Remove(const ITimerOperation& pTimer);
    void Pause(const ITimerOperation& pTimer);
    void Resume(const ITimerOperation& pTimer);
    void Stop(const ITimerOperation& pTimer);
    void PauseAll();
    void ResumeAll();
    void StopAll();
    bool Contains(const ITimerOperation& pTimer) const;
    // These act on the first registered timer with the id.
    void Remove(std::string_view pId);
    void Pause(std::string_view pId);
    void Resume(std::string_view pId);
    void Stop(std::string_view pId);

    int timerCount() const { return mTimerCount; }

    // One pass over the timers of a type (the agent's hooks call these).
    void Pass(TimerType pType);
    void OnUpdate() { Pass(TimerType::GameFrame); }
    void OnLateUpdate() { Pass(TimerType::LateFrame); }
    void OnFixedUpdate() {
        Pass(TimerType::GameSecond);
        Pass(TimerType::WorldSecond);
    }

  private:
    // A record picked during the walk, with the generation it had then: a record removed and
    // reused by an earlier callback of the same pass is neither called nor unregistered.
    struct Picked {
        TimerOperation* timer;
        std::uint32_t generation;
        bool Live() const { return timer->generation() == generation; }
    };

    ITimerOperation Add(TimerType pType, float pDelay, int pCount, LuGameAction<> pCallback, float pGap);
    void Register(TimerOperation& pTimer);
    void Unregister(TimerOperation& pTimer);
    TimerOperation* FindById(std::string_view pId) const;
    // `pNow` is the pass's clock reading: one pass walks timers of one type, and no callback
    // runs (so no time passes) until the walk is over.
    static void Evaluate(TimerOperation& pTimer, double pNow);
    static void Start(TimerOperation& pTimer, double pNow);
    double ClockOf(TimerType pType) const;
    void ResetData();

    int mTimerCount = 0;
    CusLinkedList<TimerOperation*> mAllTimers;
    std::vector<Picked> mCallList;
    std::vector<Picked> mDelList;
    // The pools and the clock, held so that adding a timer or a pass never looks them up.
    FrameworkShared& mShared;
};

}  // namespace Vrel
