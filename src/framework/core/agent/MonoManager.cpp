/*
 * Owns the persistent object that carries the MonoAgent and forwards routines and main-thread work
 * to it. Init has to come first: without an agent, StartRoutine and RunInGameThread log an error
 * and drop the request. The world, object and agent pointers are set together in Init and nulled
 * together in AgentDestroyed.
 */
#include "framework/core/agent/MonoManager.h"

#include "engine/core/World.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/FrameworkShared.h"
#include "framework/core/module/GameConst.h"

namespace Vrel {

MonoManager::~MonoManager() {
    if (mObject && mWorld) {
        // Destroying the object can lead back into AgentDestroyed through the agent's OnDestroy,
        // so the pointer is copied to a local and the member nulled first.
        engine::GameObject* object = mObject;
        mObject = nullptr;
        mWorld->DestroyImmediate(*object);
    }
}

void MonoManager::TLoggerNotReady() {
    TLogger::Error(kNotReady);
}

void MonoManager::Init(engine::World& pWorld) {
    if (mMono) {
        return;
    }
    mWorld = &pWorld;
    mObject = &pWorld.CreateObject(std::string(GameConst::kGoName));
    pWorld.DontDestroyOnLoad(*mObject);
    mMono = &mObject->AddComponent<MonoAgent>();
    mMono->SetClock(&FrameworkShared::Of().clock);
}

void MonoManager::Clear() {
    if (mMono) {
        mMono->Clear();
    }
    mRoutineDic.clear();
}

engine::RoutineId MonoManager::StartRoutine(engine::Routine pRoutine, std::string_view pName) {
    if (!mMono) {
        TLoggerNotReady();
        // Zero stands for no routine started.
        return 0;
    }
    const engine::RoutineId handle = mMono->StartRoutine(std::move(pRoutine));
    if (!pName.empty()) {
        // Several routines may share a name, so each name maps to a list and StopRoutine(name)
        // stops them all.
        mRoutineDic[std::string(pName)].push_back(handle);
    }
    return handle;
}

void MonoManager::StopRoutine(engine::RoutineId pHandle) {
    if (mMono) {
        mMono->StopRoutine(pHandle);
    }
}

void MonoManager::StopRoutine(std::coroutine_handle<> pRoutine) {
    if (mMono) {
        mMono->StopRoutine(pRoutine);
    }
}

void MonoManager::StopRoutine(std::string_view pName) {
    auto found = mRoutineDic.find(std::string(pName));
    if (found == mRoutineDic.end()) {
        return;
    }
    for (engine::RoutineId handle : found->second) {
        StopRoutine(handle);
    }
    found->second.clear();
}

void MonoManager::RunInGameThread(std::function<void()> pAction, float pDelay) {
    if (!mMono) {
        TLoggerNotReady();
        return;
    }
    mMono->DelayCall(std::move(pAction), pDelay);
}

void MonoManager::AgentDestroyed(MonoAgent& pAgent) {
    // A different agent going away leaves the current one in place.
    if (mMono == &pAgent) {
        mMono = nullptr;
        mObject = nullptr;
        mWorld = nullptr;
    }
}

}  // namespace Vrel
