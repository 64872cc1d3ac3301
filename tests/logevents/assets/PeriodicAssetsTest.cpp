/*
 * Checks how PeriodicAssets::Count gathers asset changes into daily statistics. Each test passes
 * its own list through a series of calls and then reads the entries, so the order of the calls is
 * part of the case. The times are UTC milliseconds placed on or next to a day boundary.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "logevents/assets/PeriodicAssets.h"

namespace QuorexCloud {
namespace {

constexpr std::int64_t kDay = PeriodicAssets::kDayMs;
constexpr std::int64_t kMonday = 1'767'571'200'000;  // 2026-01-05 00:00 UTC

TEST(PeriodicAssets, ChangesAddUpPerAssetAndUtcDayAndAFinishedDayIsMarkedEnded) {
    std::vector<UserPeriodicAsset> periods;
    PeriodicAssets::Count(periods, "acc", "coin", 500, kMonday + 10);
    // The last millisecond of Monday still belongs to Monday. The next one, kMonday + kDay, opens
    // a new day further down.
    PeriodicAssets::Count(periods, "acc", "coin", -120, kMonday + kDay - 1);
    PeriodicAssets::Count(periods, "acc", "ticket", 3, kMonday + 20);
    PeriodicAssets::Count(periods, "acc", "coin", 0, kMonday + 30);
    ASSERT_EQ(periods.size(), 2u) << "a change of 0 opens nothing";
    EXPECT_EQ(periods[0].AccountId, "acc");
    EXPECT_EQ(periods[0].PeriodCode, "Daily");
    EXPECT_EQ(periods[0].StartTime, kMonday);
    EXPECT_EQ(periods[0].EndTime, kMonday + kDay);
    EXPECT_EQ(periods[0].Income, 500);
    EXPECT_EQ(periods[0].Consumption, 120);
    EXPECT_EQ(periods[0].AssetDeltaValue, 380);
    EXPECT_FALSE(periods[0].IsPeriodEnded);

    // The next day's first change ends Monday's statistics (all assets) and opens Tuesday's.
    PeriodicAssets::Count(periods, "acc", "coin", 7, kMonday + kDay);
    // Monday's coin and ticket entries plus Tuesday's coin entry.
    ASSERT_EQ(periods.size(), 3u);
    EXPECT_TRUE(periods[0].IsPeriodEnded);
    EXPECT_TRUE(periods[1].IsPeriodEnded);
    EXPECT_EQ(periods[2].StartTime, kMonday + kDay);
    EXPECT_EQ(periods[2].Income, 7);
    EXPECT_EQ(periods[0].Income, 500) << "an ended day is never counted into again";
}

TEST(PeriodicAssets, AClockSetBackOrTimesBefore1970OrHugeChangesStayWellFormed) {
    std::vector<UserPeriodicAsset> periods;
    PeriodicAssets::Count(periods, "acc", "coin", 1, kMonday + 5);
    PeriodicAssets::Count(periods, "acc", "coin", 1, kMonday - 5);
    ASSERT_EQ(periods.size(), 2u);
    EXPECT_TRUE(periods[0].IsPeriodEnded) << "a time before its day cannot belong to it";
    EXPECT_EQ(periods[1].StartTime, kMonday - kDay);

    std::vector<UserPeriodicAsset> early;
    // One millisecond before 1970 must round down to the day starting at -kDay. Plain integer
    // division would round towards zero and give day 0.
    PeriodicAssets::Count(early, "acc", "coin", 1, -1);
    EXPECT_EQ(early[0].StartTime, -kDay);
    EXPECT_EQ(early[0].EndTime, 0);

    std::vector<UserPeriodicAsset> huge;
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    PeriodicAssets::Count(huge, "acc", "coin", kMax, kMonday);
    PeriodicAssets::Count(huge, "acc", "coin", kMax, kMonday);
    // Negating kMin does not fit in 64 bits, so the consumption is held at kMax. The delta was
    // already held at kMax by the second call, and kMax + kMin is -1.
    PeriodicAssets::Count(huge, "acc", "coin", kMin, kMonday);
    EXPECT_EQ(huge[0].Income, kMax);
    EXPECT_EQ(huge[0].Consumption, kMax);
    EXPECT_EQ(huge[0].AssetDeltaValue, -1) << "saturated at the top, then the lowest change";
}

}  // namespace
}  // namespace QuorexCloud
