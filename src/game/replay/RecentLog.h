#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

#include "engine/core/Log.h"

namespace lumbra {

// The latest lines of the log, kept while it lives for a problem report, every line still going
// on to the sink that was there before. The log never carries a secret, so neither does this.
class RecentLog {
  public:
    static constexpr std::size_t kLines = 2000;

    RecentLog();
    ~RecentLog();
    RecentLog(const RecentLog&) = delete;
    RecentLog& operator=(const RecentLog&) = delete;

    std::string Text() const;

  private:
    struct State {
        std::mutex mutex;
        std::deque<std::string> lines;
    };
    std::shared_ptr<State> mState = std::make_shared<State>();
    engine::Log::Sink mPrevious;
};

}  // namespace lumbra
