#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <typeindex>

namespace QuorexCloud {

// A registry of shared single instances keyed by service type. The typed operations are thin
// templates over a type-erased core, so any registry can stand behind them.
class IContainer {
  public:
    virtual ~IContainer() = default;

    // Starts over with an empty registry.
    virtual void Build() = 0;

    // Binds TService to `instance`. A later registration for the same service replaces the
    // earlier one. `serviceName` is accepted for callers that name their services and is not used.
    template <class TService, class TImplementer>
    requires std::is_base_of_v<TService, TImplementer>
    void RegisterInstance(std::shared_ptr<TImplementer> instance, std::string_view serviceName = {}) {
        (void)serviceName;
        RegisterErased(typeid(TService), std::static_pointer_cast<TService>(std::move(instance)));
    }

    // The bound instance, or null when nothing is bound to TService.
    template <class TService>
    std::shared_ptr<TService> Resolve() const {
        return std::static_pointer_cast<TService>(ResolveErased(typeid(TService)));
    }

  protected:
    // `instance` always holds a TService pointer for the service named by `service`.
    virtual void RegisterErased(std::type_index service, std::shared_ptr<void> instance) = 0;
    virtual std::shared_ptr<void> ResolveErased(std::type_index service) const = 0;
};

}  // namespace QuorexCloud
