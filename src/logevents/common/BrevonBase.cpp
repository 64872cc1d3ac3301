#include "logevents/common/BrevonBase.h"

#include "logevents/common/IocContainer.h"

namespace QuorexCloud {

ILogger& BrevonBase::Logger() {
    if (mLogger == nullptr) {
        mLogger = IocContainer::Resolve<ILogger>();
    }
    return mLogger != nullptr ? *mLogger : mEmptyLogger;
}

}  // namespace QuorexCloud
