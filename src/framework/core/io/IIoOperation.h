#pragma once

#include <string>

#include "framework/core/callback/LuGameAction.h"

namespace Vrel {

// What a reader of a text file sets on its operation.
class IIoOperation {
  public:
    virtual ~IIoOperation() = default;
    virtual IIoOperation& SetPath(std::string pPath) = 0;
    virtual IIoOperation& OnComplete(LuGameAction<std::string> pCallback) = 0;

  protected:
    IIoOperation() = default;
    IIoOperation(const IIoOperation&) = default;
    IIoOperation& operator=(const IIoOperation&) = default;
};

}  // namespace Vrel
