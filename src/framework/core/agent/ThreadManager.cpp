#include "framework/core/agent/ThreadManager.h"

#include <chrono>
#include <thread>

#include "framework/core/agent/MonoManager.h"
#include "framework/core/module/FrameworkShared.h"
#include "framework/core/module/ModuleHub.h"

namespace Vrel {

ThreadManager::ThreadManager()
    : mShared(FrameworkShared::Of()),
      mPool(std::make_unique<engine::ThreadPool>(kMaxThreads, mCompletions)) {}

ThreadManager::~ThreadManager() {
    // The pool joins its running workers before the counter they touch goes away; their
    // completions are then settled here instead of being dropped unfinished.
    mPool.reset();
    mCompletions.Drain();
    if (mThreadMono) {
        mThreadMono->SetCompletions(nullptr, nullptr);
    }
}

void ThreadManager::ThreadMonoDestroyed(ThreadMono& pMono) {
    if (mThreadMono == &pMono) {
        mThreadMono = nullptr;
    }
}

void ThreadManager::OnEvent(ModuleState state) {
    if (state == ModuleState::Init) {
        mThreadMono = ModuleHub::Mono().AddComponent<ThreadMono>();
        if (mThreadMono) {
            mThreadMono->SetCompletions(&mCompletions, &mSubmitLock);
            mThreadMono->SetClock(&mShared.clock);
        }
        return;
    }
    if (mThreadMono) {
        mThreadMono->Clear();
    }
}

void ThreadManager::RunAsync(const LuGameAction<>& pAction) {
    while (mNumThreads.load() >= kMaxThreads) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ++mNumThreads;
    std::lock_guard lock(mSubmitLock);
    // The returned task only reports completion back to the main thread; nothing waits on it.
    [[maybe_unused]] auto completion = mPool->Submit([this, pAction] {
        const FrameworkShared::WorkerScope scope(mShared);
        try {
            pAction.Invoke();
        } catch (...) {
        }
        --mNumThreads;
    });
}

void ThreadManager::RunInMainThread(const LuGameAction<>& pAction) {
    if (mThreadMono) {
        mThreadMono->AddAction(pAction);
    }
}

void ThreadManager::RunInMainThread(const LuGameAction<>& pAction, float pTime) {
    if (!mThreadMono) {
        return;
    }
    if (pTime > 0) {
        mThreadMono->After(pAction, pTime);
    } else {
        mThreadMono->AddAction(pAction);
    }
}

}  // namespace Vrel
