#pragma once

#include "logevents/common/LoggerAbstract.h"

namespace QuorexCloud {

// Writes to the engine's log: debug and information lines to its plain channel, warnings and
// errors to their own channels.
class EngineLogger : public LoggerAbstract {
  protected:
    void LogDebugInternal(std::string_view format, std::span<const LogArg> args) override;
    void LogErrorInternal(std::string_view format, std::span<const LogArg> args) override;
    void LogInformationInternal(std::string_view format, std::span<const LogArg> args) override;
    void LogWarningInternal(std::string_view format, std::span<const LogArg> args) override;
};

}  // namespace QuorexCloud
