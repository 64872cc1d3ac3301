#pragma once

#include <any>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "framework/core/callback/LuGameAction.h"
#include "framework/core/event/BaseEventArgs.h"
#include "framework/core/event/EventPool.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/LuGameModule.h"

namespace Vrel {

// The event module. Two independent mechanisms keyed by event id: a typed table holding one
// multicast callback per id (the framework's own traffic), and an event pool of
// (sender, arguments) handlers dispatched at once.
class EventManager : public LuGameModule {
  public:
    using Args = std::span<const std::any>;

    EventManager() : mEventPool(EventPoolMode::Default) {}

    void OnEvent(ModuleState state) override;

    // ---- event pool ----
    void Add(int pId, EventHandler<BaseEventArgs> pHandler) { mEventPool.Add(pId, std::move(pHandler)); }
    void Remove(int pId, const EventHandler<BaseEventArgs>& pHandler) { mEventPool.Remove(pId, pHandler); }
    bool Has(int pId, const EventHandler<BaseEventArgs>& pHandler) const {
        return mEventPool.Has(pId, pHandler);
    }
    std::size_t Count(int pId) const { return mEventPool.Count(pId); }
    // The handlers called are those of the arguments' own id; the sender is the given id.
    void DispatchNow(int pId, BaseEventArgs* pHandler) { mEventPool.DispatchNow(std::any(pId), pHandler); }
    std::size_t eventCount() const { return mEventPool.eventCount(); }
    std::size_t handlerCount() const { return mEventPool.eventHandlerCount(); }
    EventPool<BaseEventArgs>& Pool() { return mEventPool; }

    // ---- typed table ----
    // A callback of another type than the one already held for the id is ignored.
    template <class R, class... A>
    void Add(int pId, const MulticastCallback<R, A...>& pCallback) {
        using Callback = MulticastCallback<R, A...>;
        std::shared_ptr<HolderBase>& entry = mCenterPool[pId];
        if (!entry) {
            if (!pCallback.IsNone()) {
                entry = std::make_shared<Holder<R, A...>>(pCallback);
            }
            return;
        }
        if (entry->Type() != typeid(Callback)) {
            return;
        }
        auto& held = static_cast<Holder<R, A...>&>(*entry).callback;
        held = held.Combine(pCallback);
    }

    template <class R, class... A>
    void Remove(int pId, const MulticastCallback<R, A...>& pCallback) {
        using Callback = MulticastCallback<R, A...>;
        auto found = mCenterPool.find(pId);
        if (found == mCenterPool.end()) {
            return;
        }
        if (pCallback.IsNone()) {
            mCenterPool.erase(found);
            return;
        }
        std::shared_ptr<HolderBase>& entry = found->second;
        if (!entry || entry->Type() != typeid(Callback)) {
            return;
        }
        auto& held = static_cast<Holder<R, A...>&>(*entry).callback;
        held = held.Remove(pCallback);
        if (held.IsNone()) {
            entry.reset();
        }
    }

    void Delete(int pId) { mCenterPool.erase(pId); }
    bool Contains(int pId) const { return mCenterPool.contains(pId); }

    // Runs the id's callback with the arguments, which must match its parameters in number and
    // type (otherwise a framework error, before any target runs). Targets' exceptions propagate.
    void Dispatch(int pId, Args pArgs = {}) { Invoke(pId, pArgs); }

    // The same, giving the callback's result; none when nothing ran.
    template <class T0>
    std::optional<T0> Dispatch(int pId, Args pArgs = {}) {
        std::any result = Invoke(pId, pArgs);
        if (!result.has_value()) {
            return std::nullopt;
        }
        if (const T0* typed = std::any_cast<T0>(&result)) {
            return *typed;
        }
        TLogger::ToEx("Event '" + std::to_string(pId) + "' result is not of the asked type.");
    }

  private:
    struct HolderBase {
        virtual ~HolderBase() = default;
        virtual std::type_index Type() const = 0;
        virtual std::any Invoke(int pId, Args pArgs) const = 0;
    };
    template <class R, class... A>
    struct Holder final : HolderBase {
        explicit Holder(MulticastCallback<R, A...> pCallback) : callback(std::move(pCallback)) {}
        std::type_index Type() const override { return typeid(MulticastCallback<R, A...>); }
        std::any Invoke(int pId, Args pArgs) const override {
            if (pArgs.size() != sizeof...(A)) {
                BadArguments(pId, pArgs.size(), sizeof...(A));
            }
            return Unpack(pId, pArgs, std::index_sequence_for<A...>{});
        }
        template <std::size_t... I>
        std::any Unpack(int pId, Args pArgs, std::index_sequence<I...>) const {
            const std::tuple<const std::remove_cvref_t<A>*...> typed{
                std::any_cast<std::remove_cvref_t<A>>(&pArgs[I])...};
            if (((std::get<I>(typed) == nullptr) || ...)) {
                BadArguments(pId, pArgs.size(), sizeof...(A));
            }
            if constexpr (std::is_void_v<R>) {
                callback.Invoke(*std::get<I>(typed)...);
                return {};
            } else {
                return std::any(callback.Invoke(*std::get<I>(typed)...));
            }
        }
        MulticastCallback<R, A...> callback;
    };

    [[noreturn]] static void BadArguments(int pId, std::size_t given, std::size_t expected);
    std::any Invoke(int pId, Args pArgs);

    EventPool<BaseEventArgs> mEventPool;
    std::unordered_map<int, std::shared_ptr<HolderBase>> mCenterPool;
};

}  // namespace Vrel
