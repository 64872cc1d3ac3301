#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vrel {

// What makes two callback entries "the same": the target object and the function. A member
// function bound to an object is identified by both; a free function by its address; a lambda by
// the value it was first wrapped in (copies of that value compare equal, a second wrapping of
// the same lambda does not), which is how a caller keeps a handle to take its lambda out again.
struct CallbackKey {
    enum class Kind : std::uint8_t { Function, Member, Unique };
    Kind kind = Kind::Unique;
    const void* target = nullptr;
    std::array<unsigned char, 16> function{};

    bool operator==(const CallbackKey&) const = default;

    static CallbackKey Fresh() {
        static std::atomic<std::uint64_t> sNext{1};
        CallbackKey key;
        const std::uint64_t id = sNext.fetch_add(1, std::memory_order_relaxed);
        std::memcpy(key.function.data(), &id, sizeof id);
        return key;
    }
    template <class Pointer>
    static CallbackKey Of(Kind kind, const void* target, Pointer pointer) {
        static_assert(sizeof(Pointer) <= 16, "function pointer does not fit a callback key");
        CallbackKey key;
        key.kind = kind;
        key.target = target;
        std::memcpy(key.function.data(), &pointer, sizeof pointer);
        return key;
    }
};

// A multicast callback: an ordered, immutable list of (target, function) entries. Combining and
// removing build a new list, so a callback being invoked is never changed under the invoker's
// feet, and invoking only copies a shared pointer. Arguments reach the targets by const reference.
template <class R, class... Args>
class MulticastCallback {
  public:
    using Function = std::function<R(const Args&...)>;
    struct Entry {
        CallbackKey key;
        Function function;
    };

    MulticastCallback() = default;

    template <class F>
    requires(!std::same_as<std::remove_cvref_t<F>, MulticastCallback> &&
             !std::is_pointer_v<std::remove_cvref_t<F>> && std::is_invocable_r_v<R, F&, const Args&...>)
        MulticastCallback(F&& function)  // NOLINT: implicit, like a delegate conversion
        : MulticastCallback(CallbackKey::Fresh(), Function(std::forward<F>(function))) {}

    template <class FR, class... FA>
    requires std::is_invocable_r_v<R, FR (*)(FA...), const Args&...> MulticastCallback(
        FR (*function)(FA...))  // NOLINT: implicit, like a delegate conversion
        : MulticastCallback(CallbackKey::Of(CallbackKey::Kind::Function, nullptr, function),
                            Function(function)) {}

    // A member function bound to its object; building it again from the same pair gives an equal
    // callback, which is how hooks are taken out.
    template <class C, class M>
    static MulticastCallback From(C* target, M method) {
        return MulticastCallback(CallbackKey::Of(CallbackKey::Kind::Member, target, method),
                                 Function([target, method](const Args&... args) -> R {
                                     return std::invoke(method, target, args...);
                                 }));
    }

    bool IsNone() const { return !mEntries || mEntries->empty(); }
    explicit operator bool() const { return !IsNone(); }
    std::size_t Count() const { return mEntries ? mEntries->size() : 0; }

    // Every entry in order; a callback yields the last entry's result. Targets' exceptions
    // propagate and later targets are not called. Invoking none does nothing (none has no result
    // to give: callers of a function callback check IsNone first).
    R Invoke(const Args&... args) const {
        const std::shared_ptr<const std::vector<Entry>> entries = mEntries;
        if constexpr (std::is_void_v<R>) {
            if (!entries) {
                return;
            }
            for (const Entry& entry : *entries) {
                entry.function(args...);
            }
        } else {
            if (!entries || entries->empty()) {
                return R{};
            }
            for (std::size_t i = 0; i + 1 < entries->size(); ++i) {
                (*entries)[i].function(args...);
            }
            return entries->back().function(args...);
        }
    }
    R operator()(const Args&... args) const { return Invoke(args...); }

    // The other's entries appended after ours.
    MulticastCallback Combine(const MulticastCallback& other) const {
        if (other.IsNone()) {
            return *this;
        }
        if (IsNone()) {
            return other;
        }
        auto entries = std::make_shared<std::vector<Entry>>(*mEntries);
        entries->insert(entries->end(), other.mEntries->begin(), other.mEntries->end());
        return MulticastCallback(std::move(entries));
    }

    // Takes out the last run of entries equal to the other's; unchanged when there is none.
    MulticastCallback Remove(const MulticastCallback& other) const {
        if (IsNone() || other.IsNone() || other.Count() > Count()) {
            return *this;
        }
        const std::vector<Entry>& mine = *mEntries;
        const std::vector<Entry>& theirs = *other.mEntries;
        for (std::size_t start = mine.size() - theirs.size() + 1; start-- > 0;) {
            const bool match = std::equal(theirs.begin(), theirs.end(), mine.begin() + start,
                                          [](const Entry& a, const Entry& b) { return a.key == b.key; });
            if (match) {
                auto entries = std::make_shared<std::vector<Entry>>();
                entries->reserve(mine.size() - theirs.size());
                entries->insert(entries->end(), mine.begin(), mine.begin() + start);
                entries->insert(entries->end(), mine.begin() + start + theirs.size(), mine.end());
                return MulticastCallback(std::move(entries));
            }
        }
        return *this;
    }

    MulticastCallback& operator+=(const MulticastCallback& other) { return *this = Combine(other); }
    MulticastCallback& operator-=(const MulticastCallback& other) { return *this = Remove(other); }
    friend MulticastCallback operator+(const MulticastCallback& a, const MulticastCallback& b) {
        return a.Combine(b);
    }
    friend MulticastCallback operator-(const MulticastCallback& a, const MulticastCallback& b) {
        return a.Remove(b);
    }

    // Equal when both list the same targets and functions in the same order; none equals none.
    friend bool operator==(const MulticastCallback& a, const MulticastCallback& b) {
        if (a.Count() != b.Count()) {
            return false;
        }
        if (a.IsNone()) {
            return true;
        }
        return std::equal(a.mEntries->begin(), a.mEntries->end(), b.mEntries->begin(),
                          [](const Entry& x, const Entry& y) { return x.key == y.key; });
    }

  private:
    MulticastCallback(CallbackKey key, Function function)
        : mEntries(std::make_shared<const std::vector<Entry>>(
              std::vector<Entry>{Entry{key, std::move(function)}})) {}
    explicit MulticastCallback(std::shared_ptr<const std::vector<Entry>> entries)
        : mEntries(std::move(entries)) {}

    std::shared_ptr<const std::vector<Entry>> mEntries;
};

namespace detail {
template <class... Ts>
struct TypeList {};

template <class Done, class... Rest>
struct FuncOf;
template <class... Done, class Result>
struct FuncOf<TypeList<Done...>, Result> {
    using type = MulticastCallback<Result, Done...>;
};
template <class... Done, class Next, class... Rest>
struct FuncOf<TypeList<Done...>, Next, Rest...> : FuncOf<TypeList<Done..., Next>, Rest...> {};
}  // namespace detail

// The framework's callback families: LuGameAction<T1..Tn> returns nothing; LuGameFunc<T1..Tn,
// TResult> yields a result, its type last.
template <class... Args>
using LuGameAction = MulticastCallback<void, Args...>;
template <class... ArgsThenResult>
using LuGameFunc = typename detail::FuncOf<detail::TypeList<>, ArgsThenResult...>::type;

// A hook that any thread may subscribe to while the main thread invokes it: each change is
// published with a compare-and-swap on the whole (immutable) callback.
template <class Callback>
class AtomicCallback {
  public:
    Callback Load() const { return *mValue.load(); }
    void Add(const Callback& callback) {
        Update([&](const Callback& current) { return current.Combine(callback); });
    }
    void Remove(const Callback& callback) {
        Update([&](const Callback& current) { return current.Remove(callback); });
    }
    void Reset() { mValue.store(std::make_shared<const Callback>()); }

  private:
    template <class Change>
    void Update(Change change) {
        std::shared_ptr<const Callback> current = mValue.load();
        std::shared_ptr<const Callback> next;
        do {
            next = std::make_shared<const Callback>(change(*current));
        } while (!mValue.compare_exchange_weak(current, next));
    }

    std::atomic<std::shared_ptr<const Callback>> mValue{std::make_shared<const Callback>()};
};

}  // namespace Vrel
