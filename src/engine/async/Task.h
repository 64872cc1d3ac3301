#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace engine {

template <typename T = void>
class Task;

// What reading a cancelled task gives: the operation it waited for went away (its client or its
// world was destroyed), so it will never finish.
class TaskCanceled : public std::runtime_error {
  public:
    TaskCanceled() : std::runtime_error("the task was cancelled: what it waited for went away") {}
};

namespace task_detail {

// A fault nobody will ever look at must still reach the log; never throws.
void LogUnobservedFault(const std::exception_ptr& error) noexcept;

class PromiseBase;

// The operation that `waiting` is suspended on will never finish. The tasks waiting on it, up the
// chain of awaiting tasks, are cancelled: none of them runs another line. A chain nobody holds
// any more is freed at once; one still held is freed when its holder drops it. Never throws.
void CancelWaiting(PromiseBase& waiting) noexcept;

// The engine task behind an awaiting coroutine, or null for any other kind of coroutine.
template <typename P>
PromiseBase* TaskPromiseOf(std::coroutine_handle<P> handle) noexcept {
    if constexpr (std::is_base_of_v<PromiseBase, P>) {
        return &handle.promise();
    } else {
        return nullptr;
    }
}

class PromiseBase {
  public:
    // Hot: the body runs up to its first suspension before the caller gets the task.
    std::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> done) noexcept {
            PromiseBase& promise = done.promise();
            if (promise.mDetached) {
                // The task object is gone, so the frame is ours to free.
                if (promise.mError) {
                    LogUnobservedFault(promise.mError);
                }
                done.destroy();
                return std::noop_coroutine();
            }
            return promise.mContinuation ? promise.mContinuation : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void unhandled_exception() noexcept { mError = std::current_exception(); }

    std::coroutine_handle<> mFrame;
    std::coroutine_handle<> mContinuation;
    // The engine task suspended on this one, if that is who awaits it.
    PromiseBase* mParent = nullptr;
    std::exception_ptr mError;
    bool mDetached = false;
    bool mObserved = false;
    bool mCancelled = false;

    void RethrowIfFaulted() {
        if (mCancelled) {
            throw TaskCanceled();
        }
        if (mError) {
            mObserved = true;
            std::rethrow_exception(mError);
        }
    }
};

template <typename T>
class Promise : public PromiseBase {
  public:
    Task<T> get_return_object() noexcept;

    template <typename U = T>
    requires std::constructible_from<T, U&&>
    void return_value(U&& value) { mValue.emplace(std::forward<U>(value)); }

    T& Value() {
        RethrowIfFaulted();
        return *mValue;
    }

  private:
    std::optional<T> mValue;
};

template <>
class Promise<void> : public PromiseBase {
  public:
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void Value() { RethrowIfFaulted(); }
};

}  // namespace task_detail

// The engine's asynchronous operation, shaped like a C# async method's task: calling a Task
// coroutine runs it at once up to its first suspension. The caller may `co_await` the task
// (resuming right where the task completes), poll it, or simply drop it: a dropped task keeps
// running and frees itself when it finishes, and a fault that nobody observed is logged as an
// error. An exception escaping the body faults the task; awaiting it or reading Result()
// rethrows. Completions in the engine all happen on the main thread, so awaiters resume there.
// The result is handed to the one awaiter; a task is awaited at most once.
template <typename T>
class [[nodiscard]] Task {
    static_assert(!std::is_reference_v<T>, "a task holds its result by value");

  public:
    using promise_type = task_detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task(Task&& other) noexcept : mHandle(std::exchange(other.mHandle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Drop();
            mHandle = std::exchange(other.mHandle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Drop(); }

    template <typename U>
    requires(!std::is_void_v<T> && std::constructible_from<T, U&&>) static Task FromResult(U&& value) {
        co_return T(std::forward<U>(value));
    }
    static Task FromResult() requires std::is_void_v<T> { co_return; }

    // A cancelled task counts as completed: it will never change again.
    bool IsCompleted() const noexcept { return mHandle && (mHandle.done() || mHandle.promise().mCancelled); }
    bool IsCanceled() const noexcept { return mHandle && mHandle.promise().mCancelled; }
    bool IsFaulted() const noexcept {
        if (!IsCompleted() || !mHandle.promise().mError) {
            return false;
        }
        mHandle.promise().mObserved = true;
        return true;
    }
    std::exception_ptr Exception() const noexcept {
        if (!IsCompleted()) {
            return nullptr;
        }
        mHandle.promise().mObserved = true;
        return mHandle.promise().mError;
    }

    // Stops the task where it waits and frees it with every task it awaits: none of them runs
    // another line. For an owner that goes away with work in flight. The task is empty afterwards.
    void Cancel() noexcept {
        if (mHandle && !mHandle.done()) {
            mHandle.promise().mCancelled = true;
        }
        Drop();
    }

    // The value of a completed task (rethrows its fault). Reading it early is a programmer error.
    decltype(auto) Result() {
        RequireCompleted("Result() called on a task that has not completed");
        return mHandle.promise().Value();
    }

    struct Awaiter {
        Handle handle;
        bool await_ready() const noexcept { return handle.done() || handle.promise().mCancelled; }
        template <typename AwaitingPromise>
        void await_suspend(std::coroutine_handle<AwaitingPromise> awaiting) {
            if (handle.promise().mContinuation) {
                throw std::logic_error("a task can be awaited only once");
            }
            handle.promise().mContinuation = awaiting;
            handle.promise().mParent = task_detail::TaskPromiseOf(awaiting);
        }
        T await_resume() {
            if constexpr (std::is_void_v<T>) {
                handle.promise().Value();
            } else {
                return std::move(handle.promise().Value());
            }
        }
    };
    Awaiter operator co_await() const {
        if (!mHandle) {
            throw std::logic_error("awaiting an empty task");
        }
        return Awaiter{mHandle};
    }

  private:
    friend promise_type;
    explicit Task(Handle handle) noexcept : mHandle(handle) {}

    void RequireCompleted(const char* message) const {
        if (!IsCompleted()) {
            throw std::logic_error(message);
        }
    }

    void Drop() noexcept {
        if (!mHandle) {
            return;
        }
        promise_type& promise = mHandle.promise();
        if (mHandle.done()) {
            if (promise.mError && !promise.mObserved) {
                task_detail::LogUnobservedFault(promise.mError);
            }
            mHandle.destroy();
        } else if (promise.mCancelled || promise.mContinuation) {
            // Cancelled, or the frame that awaits it is going away: nobody can take its result,
            // so it must not run on into what its caller has already freed.
            promise.mCancelled = true;
            mHandle.destroy();
        } else {
            promise.mDetached = true;
        }
        mHandle = {};
    }

    Handle mHandle;
};

namespace task_detail {
template <typename T>
Task<T> Promise<T>::get_return_object() noexcept {
    auto handle = std::coroutine_handle<Promise<T>>::from_promise(*this);
    mFrame = handle;
    return Task<T>(handle);
}
inline Task<void> Promise<void>::get_return_object() noexcept {
    auto handle = std::coroutine_handle<Promise<void>>::from_promise(*this);
    mFrame = handle;
    return Task<void>(handle);
}
}  // namespace task_detail

}  // namespace engine
