#pragma once

#include <coroutine>
#include <utility>

namespace QuorexCloud {

// An awaitable that holds whoever awaits it until the test opens it: a stand-in for a request
// that has not been answered yet.
class Gate {
  public:
    auto operator co_await() {
        struct Awaiter {
            Gate& gate;
            bool await_ready() const { return gate.mOpen; }
            void await_suspend(std::coroutine_handle<> waiting) { gate.mWaiting = waiting; }
            void await_resume() const {}
        };
        return Awaiter{*this};
    }
    void Open() {
        mOpen = true;
        if (auto waiting = std::exchange(mWaiting, {})) {
            waiting.resume();
        }
    }
    bool HasWaiter() const { return static_cast<bool>(mWaiting); }

  private:
    bool mOpen = false;
    std::coroutine_handle<> mWaiting;
};

}  // namespace QuorexCloud
