#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "engine/async/MainThreadQueue.h"
#include "engine/async/ThreadPool.h"
#include "framework/core/agent/ThreadMono.h"
#include "framework/core/callback/LuGameAction.h"
#include "framework/core/module/LuGameModule.h"

namespace Vrel {

struct FrameworkShared;

class IThreadManager {
  public:
    virtual ~IThreadManager() = default;
    virtual void RunAsync(const LuGameAction<>& pAction) = 0;
    virtual void RunInMainThread(const LuGameAction<>& pAction) = 0;
    virtual void RunInMainThread(const LuGameAction<>& pAction, float pTime) = 0;
};

// The thread module: worker actions on a pool with at most kMaxThreads running at once, and a
// main-thread queue on the agent object for handing results back.
class ThreadManager : public LuGameModule, public IThreadManager {
  public:
    static constexpr int kMaxThreads = 6;

    ThreadManager();
    ~ThreadManager() override;

    void OnEvent(ModuleState state) override;

    // Blocks the caller (polling every 10 ms) while kMaxThreads actions are running. The worker
    // swallows the action's exception.
    void RunAsync(const LuGameAction<>& pAction) override;
    void RunInMainThread(const LuGameAction<>& pAction) override;
    void RunInMainThread(const LuGameAction<>& pAction, float pTime) override;

    int runningCount() const { return mNumThreads.load(); }
    ThreadMono* threadMono() const { return mThreadMono; }
    void ThreadMonoDestroyed(ThreadMono& pMono);

  private:
    // Workers run their actions as working for this framework (see FrameworkShared::Existing).
    FrameworkShared& mShared;
    ThreadMono* mThreadMono = nullptr;
    std::atomic<int> mNumThreads{0};
    engine::MainThreadQueue mCompletions;
    std::mutex mSubmitLock;
    std::unique_ptr<engine::ThreadPool> mPool;
};

}  // namespace Vrel
