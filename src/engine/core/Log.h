#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);

// The engine's log: one process-wide sink, like a game engine's console. Everything above
// (the framework's logger, the service client's logger) writes through it, so a test or a
// backend can capture every line in one place. Safe to call from any thread.
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view message);
    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }

    // Lines below this level (Info unless set) are dropped before they reach the sink.
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();

    // Replaces the sink (the default writes to standard error) and returns the previous one.
    static Sink SetSink(Sink sink);
};

// Captures every log line for its lifetime and restores the previous sink afterwards.
class ScopedLogCapture {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    std::vector<Line> Lines() const;
    bool Contains(std::string_view fragment) const;

  private:
    struct State;
    std::shared_ptr<State> mState;
    Log::Sink mPrevious;
    LogLevel mPreviousLevel;
};

}  // namespace engine
