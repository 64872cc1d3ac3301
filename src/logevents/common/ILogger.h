#pragma once

#include <array>
#include <span>
#include <string_view>

#include "logevents/common/LogArg.h"
#include "logevents/common/LogLevel.h"

namespace QuorexCloud {

// The service client's logger. Each call takes a "{0}"-style format and its arguments; with no
// arguments the text is written as given. The variadic forms are what callers write:
//   logger.LogWarning("Log event error, code:{0}, message:{1}", code, message);
class ILogger {
  public:
    virtual ~ILogger() = default;

    virtual void SetEnableLogLevel(LogLevel level) = 0;
    virtual void LogDebug(std::string_view format, std::span<const LogArg> args) = 0;
    virtual void LogInformation(std::string_view format, std::span<const LogArg> args) = 0;
    virtual void LogWarning(std::string_view format, std::span<const LogArg> args) = 0;
    virtual void LogError(std::string_view format, std::span<const LogArg> args) = 0;

    template <class... Args>
    void LogDebug(std::string_view format, const Args&... args) {
        const std::array<LogArg, sizeof...(Args)> list{LogArg(args)...};
        LogDebug(format, std::span<const LogArg>(list));
    }
    template <class... Args>
    void LogInformation(std::string_view format, const Args&... args) {
        const std::array<LogArg, sizeof...(Args)> list{LogArg(args)...};
        LogInformation(format, std::span<const LogArg>(list));
    }
    template <class... Args>
    void LogWarning(std::string_view format, const Args&... args) {
        const std::array<LogArg, sizeof...(Args)> list{LogArg(args)...};
        LogWarning(format, std::span<const LogArg>(list));
    }
    template <class... Args>
    void LogError(std::string_view format, const Args&... args) {
        const std::array<LogArg, sizeof...(Args)> list{LogArg(args)...};
        LogError(format, std::span<const LogArg>(list));
    }
};

}  // namespace QuorexCloud
