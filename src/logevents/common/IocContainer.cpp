#include "logevents/common/IocContainer.h"

namespace QuorexCloud {
namespace {

std::shared_ptr<IContainer>& CurrentContainer() {
    static std::shared_ptr<IContainer> current;
    return current;
}

}  // namespace

std::shared_ptr<IContainer> IocContainer::Current() {
    return CurrentContainer();
}

void IocContainer::SetContainer(std::shared_ptr<IContainer> container) {
    CurrentContainer() = std::move(container);
}

}  // namespace QuorexCloud
