#pragma once

#include <memory>

#include "logevents/common/IContainer.h"

namespace QuorexCloud {

// The one container of the process. Without a current container, registration does nothing
// and resolution gives null, so objects built before the facade fall back to silence.
class IocContainer {
  public:
    static std::shared_ptr<IContainer> Current();
    static void SetContainer(std::shared_ptr<IContainer> container);

    template <class TService, class TImplementer>
    static void RegisterInstance(std::shared_ptr<TImplementer> instance, std::string_view serviceName = {}) {
        if (const auto container = Current()) {
            container->RegisterInstance<TService, TImplementer>(std::move(instance), serviceName);
        }
    }

    template <class TService>
    static std::shared_ptr<TService> Resolve() {
        const auto container = Current();
        return container ? container->Resolve<TService>() : nullptr;
    }
};

}  // namespace QuorexCloud
