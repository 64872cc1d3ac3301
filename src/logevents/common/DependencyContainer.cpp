/*
 * Keeps one shared instance per service type in a map. Build drops the container's own references
 * only; whoever resolved an instance earlier still holds it.
 */
#include "logevents/common/DependencyContainer.h"

namespace QuorexCloud {

void DependencyContainer::Build() {
    mInstances.clear();
}

void DependencyContainer::RegisterErased(std::type_index service, std::shared_ptr<void> instance) {
    // Registering null unbinds the service, so a later lookup answers null just as for one never
    // bound.
    if (instance == nullptr) {
        mInstances.erase(service);
        return;
    }
    mInstances[service] = std::move(instance);
}

std::shared_ptr<void> DependencyContainer::ResolveErased(std::type_index service) const {
    const auto found = mInstances.find(service);
    return found == mInstances.end() ? nullptr : found->second;
}

}  // namespace QuorexCloud
