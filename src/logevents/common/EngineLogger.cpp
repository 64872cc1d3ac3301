/*
 * Passes log lines to the engine's log, filling in the arguments first. Debug and information
 * lines share the Info level, so the level does not tell them apart there.
 */
#include "logevents/common/EngineLogger.h"

#include "engine/core/Log.h"

namespace QuorexCloud {
namespace {

void Write(engine::LogLevel level, std::string_view format, std::span<const LogArg> args) {
    // Without arguments the text is written as it stands, so braces in a ready-built message, such
    // as one quoting JSON, are not treated as placeholders.
    if (args.empty()) {
        engine::Log::Write(level, format);
        return;
    }
    engine::Log::Write(level, FormatText(format, args));
}

}  // namespace

void EngineLogger::LogDebugInternal(std::string_view format, std::span<const LogArg> args) {
    Write(engine::LogLevel::Info, format, args);
}

void EngineLogger::LogErrorInternal(std::string_view format, std::span<const LogArg> args) {
    Write(engine::LogLevel::Error, format, args);
}

void EngineLogger::LogInformationInternal(std::string_view format, std::span<const LogArg> args) {
    Write(engine::LogLevel::Info, format, args);
}

void EngineLogger::LogWarningInternal(std::string_view format, std::span<const LogArg> args) {
    Write(engine::LogLevel::Warning, format, args);
}

}  // namespace QuorexCloud
