/*
 * Turns messages into log lines and hands them to the engine's log at info, warning or error
 * level. The timed methods go through Formatted, which reads the clock and the frame count and
 * leaves the layout to FormatLine. The area methods put a short prefix in front, and the rest pass
 * the text on without a time. Exceptions that are logged end up in Error, while ToEx throws and
 * logs nothing itself.
 */
#include "framework/core/log/TLogger.h"

#include <chrono>
#include <ctime>

#include "engine/core/Log.h"
#include "framework/core/log/LuGameException.h"
#include "framework/core/pool/StringBuilderPool.h"
#include "framework/core/time/GameClock.h"

namespace Vrel {
namespace {

constexpr std::size_t kLineCapacity = 256;

std::string Prefixed(std::string_view prefix, std::string_view pMsg) {
    std::string builder = StringBuilderPool::Aquire(kLineCapacity);
    builder.append(prefix).append(pMsg);
    // The move gives the builder up to the pool, so it must not be touched after this call.
    return StringBuilderPool::GetString(std::move(builder));
}

// C++ keeps no call stack with its exceptions or its threads; the platform sink gets none.
constexpr std::string_view kCallStack = "";

}  // namespace

// Hour 9, minute 5, second 7, millisecond 42, frame 1000 and "hi" give "9:5:7.42-1: [Vrel] -->hi".
// The frame part runs from 0 to 998, so frame 999 prints as 0.
std::string TLogger::FormatLine(int hour, int minute, int second, int millisecond, long long frame,
                                std::string_view pMsg) {
    std::string builder = StringBuilderPool::Aquire(kLineCapacity);
    builder.append(std::to_string(hour))
        .append(":")
        .append(std::to_string(minute))
        .append(":")
        .append(std::to_string(second))
        .append(".")
        .append(std::to_string(millisecond))
        .append("-")
        .append(std::to_string(frame % 999))
        .append(": ")
        .append(kTag)
        .append(pMsg);
    return StringBuilderPool::GetString(std::move(builder));
}

std::string TLogger::Formatted(std::string_view pMsg) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // localtime_r fills the caller's own struct, where localtime would share one static buffer
    // between threads that log at the same time.
    localtime_r(&seconds, &local);
    // The remainder keeps the part within the second: 1700000000123 ms since the epoch gives 123.
    const auto millisecond =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return FormatLine(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millisecond),
                      GameClock::FrameCount(), pMsg);
}

void TLogger::Debug(std::string_view pMsg) {
    engine::Log::Info(Formatted(pMsg));
}
void TLogger::Warning(std::string_view pMsg) {
    engine::Log::Warning(Formatted(pMsg));
}

void TLogger::Error(std::string_view pMsg) {
    std::string line = Formatted(pMsg);
    line.append(" ").append(kCallStack);
    engine::Log::Error(line);
}

void TLogger::DebugNoTime(std::string_view pMsg) {
    engine::Log::Info(pMsg);
}

void TLogger::ErrorNoTime(std::string_view pMsg) {
    std::string line(pMsg);
    line.append(" ").append(kCallStack);
    engine::Log::Error(line);
}

void TLogger::Ad(std::string_view pMsg) {
    engine::Log::Info(Prefixed("T_AD=", pMsg));
}
void TLogger::UI(std::string_view pMsg) {
    engine::Log::Info(Prefixed("T_UI=", pMsg));
}
void TLogger::Sdk(std::string_view pMsg) {
    engine::Log::Info(Prefixed("T_SDK=", pMsg));
}
void TLogger::Asset(std::string_view pMsg) {
    engine::Log::Info(Prefixed("T_ASSET=", pMsg));
}
void TLogger::Line(std::string_view pMsg) {
    engine::Log::Info(pMsg);
}
void TLogger::Editor(std::string_view pMsg) {
    engine::Log::Info(pMsg);
}

void TLogger::LogEx(const std::exception& pEx, std::string_view pMsg) {
    std::string text(pMsg);
    text.append(" ").append(pEx.what()).append(" ").append(kCallStack);
    Error(text);
}

void TLogger::LogCurrentException(std::string_view pMsg) {
    try {
        // The bare throw raises the exception in flight again so that the handlers below can sort
        // it by type. With none in flight it ends the process through std::terminate, so call this
        // from inside a catch block.
        throw;
    } catch (const std::exception& ex) {
        LogEx(ex, pMsg);
    } catch (...) {
        std::string text(pMsg);
        text.append(" unknown exception ").append(kCallStack);
        Error(text);
    }
}

// A message "bad id" reaches the catcher as "TT_bad id" from what().
void TLogger::ToEx(std::string_view pMsg) {
    std::string message(kErrorPrefix);
    message.append(pMsg);
    throw LuGameException(message);
}

}  // namespace Vrel
