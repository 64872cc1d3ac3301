#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace lumbra::testing {

// Noon (UTC) of today, for --start-at: runs compared with each other see the same dates, and no run
// crosses midnight part way, whatever the hour the tests run at. Today's date keeps the game's day
// the service's.
inline std::string NoonTodayUtc() {
    const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    const std::chrono::year_month_day date{today};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT12:00:00Z", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

}  // namespace lumbra::testing
