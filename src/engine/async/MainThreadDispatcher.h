#pragma once

#include <cstddef>
#include <memory>

#include "engine/async/MainThreadQueue.h"
#include "engine/async/ThreadPool.h"
#include "engine/core/WorldSubsystem.h"

namespace engine {

class World;

// The world's hand-off point from other threads: work posted to Queue() runs at the start of
// the next frame, and the shared worker pool completes its tasks through the same queue, so
// every continuation runs on the main thread.
class MainThreadDispatcher : public WorldSubsystem {
  public:
    static constexpr std::size_t kWorkerCount = 6;

    explicit MainThreadDispatcher(World& world);
    ~MainThreadDispatcher() override;

    MainThreadQueue& Queue() { return mQueue; }
    // Created on first use: a headless test that never runs background work starts no threads.
    ThreadPool& Workers();

    void PreUpdate() override { mQueue.Drain(); }

  private:
    MainThreadQueue mQueue;
    std::unique_ptr<ThreadPool> mWorkers;
};

}  // namespace engine
