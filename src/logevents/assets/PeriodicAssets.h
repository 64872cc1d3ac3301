#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "logevents/assets/UserAsset.h"

namespace QuorexCloud {

// Each asset's income and spending per UTC day, kept beside the ledger for the user-info
// report, which sends a day once more after it ended and then lets it go.
struct PeriodicAssets {
    static constexpr const char* kDailyPeriodCode = "Daily";
    static constexpr std::int64_t kDayMs = 86'400'000;

    // Counts the signed `change` of `code` into the day holding `nowMs` (Unix milliseconds),
    // ending the statistics whose day is over first.
    static void Count(std::vector<UserPeriodicAsset>& periods, const std::string& accountId,
                      const std::string& code, std::int64_t change, std::int64_t nowMs);
    // Marks every statistic that `nowMs` is outside of as ended: its day is over, or the clock
    // was set back before it began.
    static void EndFinished(std::vector<UserPeriodicAsset>& periods, std::int64_t nowMs);
};

}  // namespace QuorexCloud
