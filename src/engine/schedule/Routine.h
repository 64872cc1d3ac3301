#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/time/Clock.h"

namespace engine {

using RoutineId = std::uint64_t;
class RoutineRunner;

// A routine that runs across frames, owned by a behaviour (Behaviour::StartRoutine). It waits
// with `co_await NextFrame()`, `co_await WaitForSeconds(s)`, `co_await WaitForSecondsRealtime(s)`,
// `co_await WaitUntil(pred)`, or by awaiting another routine, which then runs inside it.
// A routine is created suspended; StartRoutine runs it up to its first wait.
class Routine {
  public:
    struct promise_type {
        RoutineRunner* runner = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct ToContinuation {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> done) noexcept {
                    auto next = done.promise().continuation;
                    return next ? next : std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return ToContinuation{};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : mHandle(std::exchange(other.mHandle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            mHandle = std::exchange(other.mHandle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool Done() const { return !mHandle || mHandle.done(); }
    std::coroutine_handle<promise_type> Handle() const { return mHandle; }

    // Awaiting a routine from a routine runs it inside the caller, under the caller's owner.
    bool await_ready() const noexcept { return Done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
        mHandle.promise().runner = parent.promise().runner;
        mHandle.promise().continuation = parent;
        return mHandle;
    }
    void await_resume() const {
        if (mHandle && mHandle.promise().error) {
            std::rethrow_exception(mHandle.promise().error);
        }
    }

  private:
    explicit Routine(std::coroutine_handle<promise_type> handle) : mHandle(handle) {}
    void Reset() {
        if (mHandle) {
            mHandle.destroy();
            mHandle = {};
        }
    }
    std::coroutine_handle<promise_type> mHandle;
};

// What a suspended routine waits for; the scheduler checks it once per frame.
struct RoutineWait {
    enum class Kind { NextFrame, GameTime, Realtime, Condition };
    Kind kind = Kind::NextFrame;
    double until = 0;
    std::function<bool()> condition;
    // Every wait lasts at least until the next frame, as a yield does in a Unity-style engine.
    std::int64_t startFrame = 0;
};

// The bookkeeping of one started routine: its root frame, its owner and what it waits for.
class RoutineRunner {
  public:
    RoutineRunner(RoutineId id, const void* owner, const Clock& clock, Routine root)
        : mId(id), mOwner(owner), mClock(clock), mRoot(std::move(root)) {}

    RoutineId Id() const { return mId; }
    const void* Owner() const { return mOwner; }
    const Clock& GetClock() const { return mClock; }
    bool Finished() const { return mRoot.Done(); }
    bool Stopped() const { return mStopped; }
    void Stop() { mStopped = true; }
    bool Running() const { return mRunning; }
    // Whether `root` is the frame this runner started (Routine::Handle() before it was handed over).
    bool Runs(std::coroutine_handle<> root) const {
        return root && mRoot.Handle().address() == root.address();
    }

    void Wait(std::coroutine_handle<> resumeAt, RoutineWait wait) {
        mResumeAt = resumeAt;
        mWait = std::move(wait);
        mWait.startFrame = mClock.FrameCount();
    }
    const RoutineWait& Waiting() const { return mWait; }

    // Resumes the innermost waiting frame; returns the error the root finished with, if any.
    std::exception_ptr Resume() {
        mRunning = true;
        auto next = std::exchange(mResumeAt, {});
        next.resume();
        mRunning = false;
        return Finished() ? mRoot.Handle().promise().error : nullptr;
    }
    // Starts the root frame for the first time.
    std::exception_ptr Begin() {
        mRoot.Handle().promise().runner = this;
        mResumeAt = mRoot.Handle();
        return Resume();
    }

  private:
    RoutineId mId;
    const void* mOwner;
    const Clock& mClock;
    Routine mRoot;
    std::coroutine_handle<> mResumeAt;
    RoutineWait mWait;
    bool mStopped = false;
    bool mRunning = false;
};

namespace detail {
struct RoutineWaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> self) {
        self.promise().runner->Wait(self, std::move(wait));
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Game-time values are read when the wait starts, so the scheduler only compares numbers.
inline detail::RoutineWaitAwaiter NextFrame() {
    return {{RoutineWait::Kind::NextFrame, 0, {}}};
}
detail::RoutineWaitAwaiter WaitUntil(std::function<bool()> condition);
// Seconds of game time (scaled) or of real time, counted from the current frame.
struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> self);
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> self);
    void await_resume() const noexcept {}
};

}  // namespace engine
