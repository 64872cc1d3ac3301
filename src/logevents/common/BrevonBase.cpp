/*
 * Resolves each service on first use and keeps the pointer, so a service registered later as a
 * replacement is not seen by an object that already holds one.
 */
#include "logevents/common/BrevonBase.h"

#include "logevents/common/ILocalStorage.h"
#include "logevents/common/IocContainer.h"

namespace QuorexCloud {

std::shared_ptr<ILocalStorage> BrevonBase::LocalStorage() {
    if (mLocalStorage == nullptr) {
        mLocalStorage = IocContainer::Resolve<ILocalStorage>();
    }
    return mLocalStorage;
}

ILogger& BrevonBase::Logger() {
    if (mLogger == nullptr) {
        mLogger = IocContainer::Resolve<ILogger>();
    }
    return mLogger != nullptr ? *mLogger : mEmptyLogger;
}

}  // namespace QuorexCloud
