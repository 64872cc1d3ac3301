#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumbra::server {

// When the service's lotto periods begin and end. Periods are aligned to Monday 1970-01-05 00:00
// UTC, so with the default lengths a daily period is a UTC day and a weekly one a Monday-to-Sunday
// UTC week; a period is drawn when it ends.
struct LotterySchedule {
    static constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;
    static constexpr int64_t kAnchorMs = 4 * kDayMs;  // the first Monday after the epoch

    int64_t dailyPeriodMs = kDayMs;
    int64_t weeklyPeriodMs = 7 * kDayMs;

    // The period length for an activity name ("daily" or "week"); 0 for any other name.
    int64_t LengthOf(std::string_view name) const;
    // The start of the aligned period holding `nowMs`.
    static int64_t AlignedBegin(int64_t nowMs, int64_t lengthMs);
};

inline constexpr std::string_view kDailyLottery = "daily";
inline constexpr std::string_view kWeeklyLottery = "week";

}  // namespace lumbra::server
