/*
 * Checks the text, number, date and hash helpers against fixed inputs and exact outputs. The
 * helpers are called as static functions, so no scene is needed and the order of the tests does
 * not matter. Dates are built by one small function that counts in UTC.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "game/util/Utils.h"

namespace lumbra {
namespace {

using namespace std::chrono;

// Starts from midnight of the calendar day and adds the clock time; sys_days carries no time zone,
// so results do not depend on the machine.
DateTime At(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
    return DateTime{sys_days{year{y} / month{m} / day{d}}} + hours{hh} + minutes{mm} + seconds{ss};
}

TEST(Utils, NameShortening) {
    EXPECT_EQ(Utils::GetPlayerNameBylength("abcdef", 5), "abcde...");
    // A name of exactly the limit stays whole; the dots come on top of the limit, not out of it.
    EXPECT_EQ(Utils::GetPlayerNameBylength("abcdef", 6), "abcdef");
    EXPECT_EQ(Utils::GetPlayerNameBylength("", 3), "");
    // "Zoë Ångström": 12 characters but 14 bytes; the cut never splits a character.
    EXPECT_EQ(Utils::GetPlayerNameBylength("Zoë Ångström", 5), "Zoë Å...");
    EXPECT_EQ(Utils::GetPlayerNameBylength("Zoë Ångström", 12), "Zoë Ångström");
}

TEST(Utils, NumberTexts) {
    struct Case {
        std::int64_t value;
        const char* grouped;
    } cases[] = {{0, "0"},
                 {100, "100"},
                 {1000, "1,000"},
                 {999999, "999,999"},
                 {1234567, "1,234,567"},
                 {-1234, "-1,234"},
                 {9223372036854775807, "9,223,372,036,854,775,807"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::GetNumberByThousand(c.value), c.grouped);
    }
    // With true the number counts hundredths, so 5 becomes 0.05; with false it counts whole units
    // and only gains ".00".
    EXPECT_EQ(Utils::GetNumberByTwoPlaceOfDecimal(1200000, true), "12000.00");
    EXPECT_EQ(Utils::GetNumberByTwoPlaceOfDecimal(5, true), "0.05");
    EXPECT_EQ(Utils::GetNumberByTwoPlaceOfDecimal(-205, true), "-2.05");
    EXPECT_EQ(Utils::GetNumberByTwoPlaceOfDecimal(42, false), "42.00");
    // A float would print 21474836.00 for the largest balance; the cents must survive.
    EXPECT_EQ(Utils::GetNumberByTwoPlaceOfDecimal(2147483647, true), "21474836.47");
    EXPECT_EQ(Utils::GetLongNumberByTwoPlaceOfDecimal(123456789012345, true), "1234567890123.45");
}

TEST(Utils, Dates) {
    EXPECT_EQ(Utils::DayOfYear(At(2024, 1, 1)), 1);
    EXPECT_EQ(Utils::DayOfYear(At(2024, 12, 31, 23, 59, 59)), 366);
    EXPECT_EQ(Utils::DayOfYear(At(2023, 12, 31)), 365);
    // Stamps are in milliseconds and the fraction is dropped: 1999 gives 1 s, not 2.
    EXPECT_EQ(Utils::GetDateTimeByStamp(1999), DateTime{seconds{1}});
    EXPECT_EQ(Utils::GetDateTimeByStamp(1'710'072'000'123), At(2024, 3, 10, 12));

    EXPECT_EQ(Utils::GetTimeToTomorror(At(2024, 5, 1, 10, 20, 30)), "13:39:30");
    EXPECT_EQ(Utils::GetTimeToTomorror(At(2024, 5, 1, 23, 59, 59)), "0:00:01");
    // Midnight itself has a whole day ahead and reads 24:00:00, not 0:00:00. The hours are not
    // padded, as the case above shows.
    EXPECT_EQ(Utils::GetTimeToTomorror(At(2024, 5, 1)), "24:00:00");
}

TEST(Utils, WeekOfYearStartsOnSunday) {
    // 2023-01-01 was a Sunday; 2024-01-01 a Monday.
    struct Case {
        // Week 1 holds January 1 and lasts until the first Saturday, however short it is. In 2024
        // that is six days, so January 7 opens week 2, and March 10, day 70, gives (70 - 1 + 1) /
        // 7 + 1 = 11.
        DateTime date;
        int week;
    } cases[] = {
        {At(2023, 1, 1), 1},   {At(2023, 1, 7), 1},    {At(2023, 1, 8), 2},  {At(2024, 1, 1), 1},
        {At(2024, 1, 6), 1},   {At(2024, 1, 7), 2},    {At(2024, 1, 13), 2}, {At(2024, 1, 14), 3},
        {At(2024, 3, 10), 11}, {At(2024, 12, 31), 53},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::GetWeekOfYear(c.date), c.week) << Utils::DayOfYear(c.date);
    }
}

TEST(Utils, Md5Hex) {
    // The digest is expected in lower-case hexadecimal, and the comparison is case-sensitive.
    EXPECT_EQ(Utils::GetMD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Utils::GetMD5Hash("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
}

}  // namespace
}  // namespace lumbra
