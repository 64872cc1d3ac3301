#pragma once

#include <memory>

#include "logevents/common/EmptyLogger.h"
#include "logevents/common/ILogger.h"

namespace QuorexCloud {

class ILocalStorage;

// Lazy access to the process's logger and local storage through the container. Nothing missing
// is remembered as missing: an object built before the facade registers its services finds them
// on its next access.
class BrevonBase {
  public:
    virtual ~BrevonBase() = default;

  protected:
    // The registered storage, or null while none is registered.
    std::shared_ptr<ILocalStorage> LocalStorage();
    // The registered logger, or a silent one while none is registered.
    ILogger& Logger();

  private:
    std::shared_ptr<ILocalStorage> mLocalStorage;
    std::shared_ptr<ILogger> mLogger;
    EmptyLogger mEmptyLogger;
};

}  // namespace QuorexCloud
