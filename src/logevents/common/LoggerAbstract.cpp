/*
 * Puts one level check in front of each logging call, so the subclass's writing methods, and any
 * formatting they do, are reached only for enabled levels.
 */
#include "logevents/common/LoggerAbstract.h"

namespace QuorexCloud {

bool LoggerAbstract::Enabled(LogLevel callLevel) const {
    // Asked on each call through the virtual getter, so a subclass that overrides it decides the
    // level. With Warning (3) enabled, Information (2) is dropped and Error (4) passes.
    const LogLevel enabled = GetEnableLogLevel();
    if (enabled >= LogLevel::Critical) {
        return false;
    }
    return static_cast<int>(enabled) <= static_cast<int>(callLevel);
}

void LoggerAbstract::LogDebug(std::string_view format, std::span<const LogArg> args) {
    if (Enabled(LogLevel::Debug)) {
        LogDebugInternal(format, args);
    }
}

void LoggerAbstract::LogError(std::string_view format, std::span<const LogArg> args) {
    if (Enabled(LogLevel::Error)) {
        LogErrorInternal(format, args);
    }
}

void LoggerAbstract::LogInformation(std::string_view format, std::span<const LogArg> args) {
    if (Enabled(LogLevel::Information)) {
        LogInformationInternal(format, args);
    }
}

void LoggerAbstract::LogWarning(std::string_view format, std::span<const LogArg> args) {
    if (Enabled(LogLevel::Warning)) {
        LogWarningInternal(format, args);
    }
}

}  // namespace QuorexCloud
