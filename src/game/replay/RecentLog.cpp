/*
 * Takes over the log's sink to keep the last kLines lines in memory, and puts the earlier sink
 * back when destroyed.
 */
#include "game/replay/RecentLog.h"

#include <utility>

namespace lumbra {

RecentLog::RecentLog() {
    auto state = mState;
    // SetSink returns the earlier sink only once the new one is made, so the new one reaches it
    // through a shared slot filled afterwards.
    auto previous = std::make_shared<engine::Log::Sink>();
    *previous = engine::Log::SetSink([state, previous](engine::LogLevel level, std::string_view text) {
        {
            std::lock_guard lock(state->mutex);
            if (state->lines.size() == kLines) {
                state->lines.pop_front();
            }
            state->lines.push_back("[" + std::string(engine::LogLevelName(level)) + "] " + std::string(text));
        }
        // Passed on outside the lock, so a slow sink does not hold up Text().
        if (*previous) {
            (*previous)(level, text);
        }
    });
    mPrevious = *previous;
}

RecentLog::~RecentLog() {
    engine::Log::SetSink(std::move(mPrevious));
}

std::string RecentLog::Text() const {
    std::lock_guard lock(mState->mutex);
    std::string text;
    for (const std::string& line : mState->lines) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace lumbra
