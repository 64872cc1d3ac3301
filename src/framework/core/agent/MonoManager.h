#pragma once

#include <coroutine>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/schedule/Routine.h"
#include "framework/core/agent/MonoAgent.h"
#include "framework/core/callback/LuGameAction.h"

namespace engine {
class World;
}

namespace Vrel {

// The facade of the main-thread agent: modules subscribe to its ticks and notifications here,
// start routines on it, add components to its object and queue work for the main thread.
class MonoManager {
  public:
    static constexpr std::string_view kNotReady = "Please Call LumbraApp.Init() In Start Function\n";

    MonoManager() = default;
    ~MonoManager();
    MonoManager(const MonoManager&) = delete;
    MonoManager& operator=(const MonoManager&) = delete;

    // Creates the persistent "[Nuvrel]" object with its agent in the world.
    void Init(engine::World& pWorld);
    // Empties the agent (hooks, queues, routines) and the routine-name table.
    void Clear();
    MonoAgent* Agent() const { return mMono; }

    void AddUpdate(const LuGameAction<>& pAction) { Hook(&MonoAgent::update, pAction, true); }
    void RemoveUpdate(const LuGameAction<>& pAction) { Hook(&MonoAgent::update, pAction, false); }
    void AddFixedUpdate(const LuGameAction<>& pAction) { Hook(&MonoAgent::fixedUpdate, pAction, true); }
    void RemoveFixedUpdate(const LuGameAction<>& pAction) { Hook(&MonoAgent::fixedUpdate, pAction, false); }
    void AddLateUpdate(const LuGameAction<>& pAction) { Hook(&MonoAgent::lateUpdate, pAction, true); }
    void RemoveLateUpdate(const LuGameAction<>& pAction) { Hook(&MonoAgent::lateUpdate, pAction, false); }
    void AddApplicationPause(const LuGameAction<bool>& pAction) {
        Hook(&MonoAgent::applicationPause, pAction, true);
    }
    void RemoveApplicationPause(const LuGameAction<bool>& pAction) {
        Hook(&MonoAgent::applicationPause, pAction, false);
    }
    void AddApplicationQuit(const LuGameAction<>& pAction) {
        Hook(&MonoAgent::applicationQuit, pAction, true);
    }
    void RemoveApplicationQuit(const LuGameAction<>& pAction) {
        Hook(&MonoAgent::applicationQuit, pAction, false);
    }

    // Before Init there is no agent: the error is logged and none is returned.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        if (!mObject) {
            TLoggerNotReady();
            return nullptr;
        }
        return &mObject->AddComponent<T>(std::forward<Args>(args)...);
    }

    // A routine on the agent; a non-empty name records it so that StopRoutine(name) can end it.
    engine::RoutineId StartRoutine(engine::Routine pRoutine, std::string_view pName = {});
    void StopRoutine(engine::RoutineId pHandle);
    // The routine by its frame, taken with Routine::Handle() before StartRoutine; it names the
    // routine only while that runs.
    void StopRoutine(std::coroutine_handle<> pRoutine);
    void StopRoutine(std::string_view pName);

    void RunInGameThread(std::function<void()> pAction, float pDelay);

    // Called by the agent as it goes away, so the facade never points at a freed component.
    void AgentDestroyed(MonoAgent& pAgent);

  private:
    template <class Callback>
    void Hook(AtomicCallback<Callback> MonoAgent::*pHook, const Callback& pAction, bool pAdd) {
        if (!mMono) {
            TLoggerNotReady();
            return;
        }
        if (pAdd) {
            (mMono->*pHook).Add(pAction);
        } else {
            (mMono->*pHook).Remove(pAction);
        }
    }
    static void TLoggerNotReady();

    engine::World* mWorld = nullptr;
    engine::GameObject* mObject = nullptr;
    MonoAgent* mMono = nullptr;
    std::unordered_map<std::string, std::vector<engine::RoutineId>> mRoutineDic;
};

}  // namespace Vrel
