/*
 * Keeps one open daily statistic per asset code and adds each change to its income or spending and
 * to its net value. Count first ends the periods that the given time lies outside of, then finds
 * or opens the current one, so an ended period receives no further changes.
 */
#include "logevents/assets/PeriodicAssets.h"

#include <algorithm>
#include <limits>

namespace QuorexCloud {
namespace {

// A total that cannot grow further stays at its bound instead of wrapping to a wrong sign.
std::int64_t SaturatedAdd(std::int64_t total, std::int64_t change) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(total, change, &sum)) {
        // Addition overflows only when both numbers have the same sign, so the sign of the change
        // tells which bound was passed.
        return change > 0 ? std::numeric_limits<std::int64_t>::max()
                          : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

std::int64_t DayStart(std::int64_t nowMs) {
    // Division truncates towards zero, so times before 1970 need one day less: -1 ms gives 0 - 1 =
    // day -1. Exact multiples have no remainder and stay as they are.
    const std::int64_t day = nowMs / PeriodicAssets::kDayMs - (nowMs % PeriodicAssets::kDayMs < 0 ? 1 : 0);
    return day * PeriodicAssets::kDayMs;
}

}  // namespace

void PeriodicAssets::EndFinished(std::vector<UserPeriodicAsset>& periods, std::int64_t nowMs) {
    for (UserPeriodicAsset& period : periods) {
        // The start belongs to the period and the end does not, so midnight falls in the new day
        // alone.
        if (nowMs >= period.EndTime || nowMs < period.StartTime) {
            period.IsPeriodEnded = true;
        }
    }
}

void PeriodicAssets::Count(std::vector<UserPeriodicAsset>& periods, const std::string& accountId,
                           const std::string& code, std::int64_t change, std::int64_t nowMs) {
    if (change == 0) {
        return;
    }
    EndFinished(periods, nowMs);
    auto open = std::find_if(periods.begin(), periods.end(), [&](const UserPeriodicAsset& period) {
        return !period.IsPeriodEnded && period.AssetCode == code && period.PeriodCode == kDailyPeriodCode;
    });
    if (open == periods.end()) {
        const std::int64_t start = DayStart(nowMs);
        periods.push_back(
            UserPeriodicAsset{accountId, kDailyPeriodCode, start, start + kDayMs, code, 0, 0, 0, false});
        // push_back may move the elements, so the iterator is taken afresh.
        open = periods.end() - 1;
    }
    if (change > 0) {
        open->Income = SaturatedAdd(open->Income, change);
    } else {
        // Spending is kept as a positive amount. The smallest 64-bit value has no positive
        // counterpart, so it counts as the largest one instead of overflowing.
        open->Consumption = SaturatedAdd(open->Consumption, change == std::numeric_limits<std::int64_t>::min()
                                                                ? std::numeric_limits<std::int64_t>::max()
                                                                : -change);
    }
    open->AssetDeltaValue = SaturatedAdd(open->AssetDeltaValue, change);
}

}  // namespace QuorexCloud
