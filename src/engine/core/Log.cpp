/*
 * Filters each line by level, then passes it to one process-wide sink under a mutex. The capture
 * class swaps in a sink that stores lines in shared state, lowers the level to Debug, and puts
 * both back when destroyed.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

// A string_view need not end in a zero byte, so the lengths are passed explicitly.
void WriteToStandardError(LogLevel level, std::string_view message) {
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()),
                 LogLevelName(level).data(), static_cast<int>(message.size()), message.data());
}

struct LogState {
    std::mutex mutex;
    Log::Sink sink = WriteToStandardError;
    // Debug lines are for whoever asks for them (a program's --verbose, a test's capture).
    std::atomic<LogLevel> minimum = LogLevel::Info;
};

// Built on first use, so logging also works while other static objects are being constructed.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "Debug";
        case LogLevel::Info:
            return "Info";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
    }
    return "Unknown";
}

// Runs the sink with the mutex held, so a sink must not log or replace the sink itself. An empty
// sink drops the line.
void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    if (level < state.minimum.load()) {
        return;
    }
    std::lock_guard lock(state.mutex);
    if (state.sink) {
        state.sink(level, message);
    }
}

void Log::SetMinimumLevel(LogLevel level) {
    State().minimum = level;
}

LogLevel Log::MinimumLevel() {
    return State().minimum;
}

Log::Sink Log::SetSink(Sink sink) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::swap(state.sink, sink);
    return sink;
}

struct ScopedLogCapture::State {
    mutable std::mutex mutex;
    std::vector<Line> lines;
};

ScopedLogCapture::ScopedLogCapture()
    : mState(std::make_shared<State>()), mPreviousLevel(Log::MinimumLevel()) {
    // The sink shares ownership of the lines, so a copy of it kept elsewhere stays usable after
    // this object.
    mPrevious = Log::SetSink([state = mState](LogLevel level, std::string_view text) {
        std::lock_guard lock(state->mutex);
        state->lines.push_back({level, std::string(text)});
    });
    Log::SetMinimumLevel(LogLevel::Debug);
}

ScopedLogCapture::~ScopedLogCapture() {
    // Nested captures must end newest first, since each restores what it found.
    Log::SetSink(std::move(mPrevious));
    Log::SetMinimumLevel(mPreviousLevel);
}

std::vector<ScopedLogCapture::Line> ScopedLogCapture::Lines() const {
    std::lock_guard lock(mState->mutex);
    return mState->lines;
}

bool ScopedLogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(mState->mutex);
    for (const Line& line : mState->lines) {
        if (line.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
