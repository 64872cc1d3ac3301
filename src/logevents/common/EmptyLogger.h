#pragma once

#include "logevents/common/LoggerAbstract.h"

namespace QuorexCloud {

// The stand-in when no logger is registered: callers can always log without checking.
class EmptyLogger : public LoggerAbstract {
  protected:
    void LogDebugInternal(std::string_view, std::span<const LogArg>) override {}
    void LogErrorInternal(std::string_view, std::span<const LogArg>) override {}
    void LogInformationInternal(std::string_view, std::span<const LogArg>) override {}
    void LogWarningInternal(std::string_view, std::span<const LogArg>) override {}
};

}  // namespace QuorexCloud
