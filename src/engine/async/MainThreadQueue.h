#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Hands work from any thread to the main thread. Post may be called from anywhere; Drain runs,
// on the main thread, everything posted before it started (work posted while it runs waits for
// the next Drain, so a re-posting item cannot stall a frame). A failing item is logged and the
// others still run.
class MainThreadQueue {
  public:
    MainThreadQueue() = default;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    void Post(std::function<void()> work);
    void Drain();

  private:
    std::mutex mMutex;
    std::vector<std::function<void()>> mPosted;
    // Kept between drains so that a steady frame reuses its capacity instead of allocating.
    std::vector<std::function<void()>> mRunning;
    bool mDraining = false;
};

}  // namespace engine
