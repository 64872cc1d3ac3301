#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/async/Task.h"

namespace engine {

// Faults the task of a completion source that was destroyed without completing it, so an
// awaiter is told instead of waiting forever.
class BrokenPromise : public std::logic_error {
  public:
    BrokenPromise() : std::logic_error("the completion source was destroyed before it completed its task") {}
};

namespace task_detail {

template <typename T>
struct CompletionValue {
    std::optional<T> value;
};
template <>
struct CompletionValue<void> {};

template <typename T>
struct CompletionState : CompletionValue<T> {
    class Awaiter;

    std::exception_ptr error;
    std::coroutine_handle<> waiter;
    Awaiter* waiting = nullptr;
    bool completed = false;
    bool taskTaken = false;

    ~CompletionState() {
        if (!completed) {
            completed = true;
            error = std::make_exception_ptr(BrokenPromise());
            if (waiter) {
                TakeWaiter().resume();
            }
        }
    }

    // Resuming is the last thing done: the resumed code may destroy the source.
    void Finish() {
        completed = true;
        if (waiter) {
            TakeWaiter().resume();
        }
    }

    // Ends the wait without resuming: the waiting chain is cancelled instead. The source is then
    // completed, so nothing can resume it later either.
    void Abandon() noexcept {
        completed = true;
        if (waiter) {
            std::coroutine_handle<> frame = TakeWaiter();
            CancelWaiting(std::coroutine_handle<Promise<T>>::from_address(frame.address()).promise());
        }
    }

    // Once taken, the awaiter no longer reaches back here: this state may be freed before the
    // frame that waited is.
    std::coroutine_handle<> TakeWaiter() noexcept {
        waiting->registered = false;
        waiting = nullptr;
        return std::exchange(waiter, {});
    }

    // Not an aggregate: g++ 12 destroys an aggregate temporary of a co_await expression twice.
    class Awaiter {
      public:
        explicit Awaiter(CompletionState* waitedOn) noexcept : state(waitedOn) {}
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        // A frame destroyed while it waits must not be resumed later. While registered, the state
        // is alive: it lets go of its waiter before it goes.
        ~Awaiter() {
            if (registered) {
                state->waiter = {};
                state->waiting = nullptr;
            }
        }
        bool await_ready() const noexcept { return state->completed; }
        void await_suspend(std::coroutine_handle<> frame) noexcept {
            state->waiter = frame;
            state->waiting = this;
            registered = true;
        }
        T await_resume() {
            if (state->error) {
                std::rethrow_exception(state->error);
            }
            if constexpr (!std::is_void_v<T>) {
                return std::move(*state->value);
            }
        }

      private:
        friend struct CompletionState;
        CompletionState* state;
        bool registered = false;
    };
};

}  // namespace task_detail

// Turns a callback into a task: hand GetTask() to the caller, then complete it from the
// callback. Copies share one completion. Completing resumes the awaiter on the completing
// thread, inside the Set call; in the engine that is always the main thread.
template <typename T = void>
class TaskCompletionSource {
    using State = task_detail::CompletionState<T>;

  public:
    TaskCompletionSource() : mState(std::make_shared<State>()) {}

    // The task may be taken once; it completes when the source does.
    Task<T> GetTask() {
        if (mState->taskTaken) {
            throw std::logic_error("the task of a completion source can be taken only once");
        }
        mState->taskTaken = true;
        return Bridge(mState.get());
    }

    bool IsCompleted() const noexcept { return mState->completed; }

    template <typename U = T>
    requires(!std::is_void_v<T> && std::constructible_from<T, U&&>) bool TrySetResult(U&& value) {
        if (mState->completed) {
            return false;
        }
        mState->value.emplace(std::forward<U>(value));
        Keep(mState)->Finish();
        return true;
    }
    bool TrySetResult() requires std::is_void_v<T> {
        if (mState->completed) {
            return false;
        }
        Keep(mState)->Finish();
        return true;
    }
    // The task will never complete: whoever awaits it is cancelled without being resumed (see
    // CancelWaiting). For owners that go away with work in flight, such as a web client.
    void Abandon() noexcept { Keep(mState)->Abandon(); }

    bool TrySetException(std::exception_ptr error) {
        if (mState->completed) {
            return false;
        }
        mState->error = std::move(error);
        Keep(mState)->Finish();
        return true;
    }

    template <typename U = T>
    requires(!std::is_void_v<T> && std::constructible_from<T, U&&>) void SetResult(U&& value) {
        RequireOpen();
        TrySetResult(std::forward<U>(value));
    }
    void SetResult() requires std::is_void_v<T> {
        RequireOpen();
        TrySetResult();
    }
    void SetException(std::exception_ptr error) {
        RequireOpen();
        TrySetException(std::move(error));
    }

  private:
    // The resumed code may drop this source; the state must outlive the resumption.
    static std::shared_ptr<State> Keep(const std::shared_ptr<State>& state) { return state; }

    void RequireOpen() const {
        if (mState->completed) {
            throw std::logic_error("the completion source has already completed");
        }
    }

    // The frame only borrows the state while it waits: the state resumes it before it goes.
    static Task<T> Bridge(State* state) {
        if constexpr (std::is_void_v<T>) {
            co_await typename State::Awaiter(state);
        } else {
            co_return co_await typename State::Awaiter(state);
        }
    }

    std::shared_ptr<State> mState;
};

}  // namespace engine
