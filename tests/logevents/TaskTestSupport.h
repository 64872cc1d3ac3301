#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace QuorexCloud::testing_support {

// What became of an awaited task: finished or not, and its value or failure.
template <class T>
struct Outcome {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
};
template <>
struct Outcome<void> {
    bool done = false;
    std::exception_ptr error;
};

// An eager, self-destroying coroutine that only exists to await something from a test.
struct Probe {
    struct promise_type {
        Probe get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
};

template <class T, class Awaitable>
Probe AwaitInto(Awaitable awaitable, std::shared_ptr<Outcome<T>> outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(awaitable);
        } else {
            outcome->value.emplace(co_await std::move(awaitable));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

// Starts awaiting `awaitable`; the outcome fills in when it finishes, now or later.
template <class T, class Awaitable>
std::shared_ptr<Outcome<T>> Start(Awaitable awaitable) {
    auto outcome = std::make_shared<Outcome<T>>();
    AwaitInto<T>(std::move(awaitable), outcome);
    return outcome;
}

// Awaits something that must finish at once, rethrowing its failure.
template <class T, class Awaitable>
T AwaitNow(Awaitable awaitable) {
    auto outcome = Start<T>(std::move(awaitable));
    if (!outcome->done) {
        throw std::logic_error("the task did not finish at once");
    }
    if (outcome->error) {
        std::rethrow_exception(outcome->error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*outcome->value);
    }
}

// A door that awaiting coroutines wait behind until a test opens it.
class Gate {
  public:
    auto Wait() {
        struct Awaiter {
            Gate& gate;
            bool await_ready() const noexcept { return gate.mOpen; }
            void await_suspend(std::coroutine_handle<> waiter) { gate.mWaiters.push_back(waiter); }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }

    void Open() {
        mOpen = true;
        auto waiters = std::move(mWaiters);
        for (auto waiter : waiters) {
            waiter.resume();
        }
    }

    std::size_t Waiting() const { return mWaiters.size(); }

  private:
    bool mOpen = false;
    std::vector<std::coroutine_handle<>> mWaiters;
};

}  // namespace QuorexCloud::testing_support
