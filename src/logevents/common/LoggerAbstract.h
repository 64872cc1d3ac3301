#pragma once

#include "logevents/common/ILogger.h"

namespace QuorexCloud {

// Filters by level and leaves the writing to a subclass. A call goes through only when the
// enabled level is at most the call's own level, so Critical and None silence everything.
class LoggerAbstract : public ILogger {
  public:
    using ILogger::LogDebug;
    using ILogger::LogError;
    using ILogger::LogInformation;
    using ILogger::LogWarning;

    virtual LogLevel GetEnableLogLevel() const { return mEnableLogLevel; }
    void SetEnableLogLevel(LogLevel level) override { mEnableLogLevel = level; }

    void LogDebug(std::string_view format, std::span<const LogArg> args) override;
    void LogError(std::string_view format, std::span<const LogArg> args) override;
    void LogInformation(std::string_view format, std::span<const LogArg> args) override;
    void LogWarning(std::string_view format, std::span<const LogArg> args) override;

  protected:
    virtual void LogDebugInternal(std::string_view format, std::span<const LogArg> args) = 0;
    virtual void LogErrorInternal(std::string_view format, std::span<const LogArg> args) = 0;
    virtual void LogInformationInternal(std::string_view format, std::span<const LogArg> args) = 0;
    virtual void LogWarningInternal(std::string_view format, std::span<const LogArg> args) = 0;

  private:
    bool Enabled(LogLevel callLevel) const;

    LogLevel mEnableLogLevel = LogLevel::Trace;
};

}  // namespace QuorexCloud
