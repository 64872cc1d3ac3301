/*
 * Keeps the container in the engine's current ProcessContext, not in a static variable. Both
 * operations go through one reference to that slot, so setting null makes later resolution give
 * null.
 */
#include "logevents/common/IocContainer.h"

#include "engine/core/ProcessContext.h"

namespace QuorexCloud {
namespace {

struct ProcessContainer {
    std::shared_ptr<IContainer> current;
};

std::shared_ptr<IContainer>& CurrentContainer() {
    return engine::ProcessContext::Current().Get<ProcessContainer>().current;
}

}  // namespace

std::shared_ptr<IContainer> IocContainer::Current() {
    return CurrentContainer();
}

void IocContainer::SetContainer(std::shared_ptr<IContainer> container) {
    CurrentContainer() = std::move(container);
}

}  // namespace QuorexCloud
