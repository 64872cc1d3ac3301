#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumbra {

// A UTC date-time in whole seconds.
using DateTime = std::chrono::sys_seconds;

// Stateless helpers for dates, hashes and number texts shared by the player state and the screens.
class Utils {
  public:
    // Milliseconds between 0001-01-01 00:00 UTC and 1970-01-01 00:00 UTC: the stored recovery stamp
    // counts from the former.
    static constexpr std::int64_t kEpochOffsetMs = 62'135'596'800'000;

    // Day of the year (1-366) of the device's current UTC date.
    static int GetDateToday();
    static int DayOfYear(DateTime time);
    static int Year(DateTime time);
    // 1970-01-01 00:00 UTC plus stamp / 1000 whole seconds (the division truncates).
    static DateTime GetDateTimeByStamp(std::int64_t stampMs);
    // Weeks start on Sunday; week 1 is the week of 1 January.
    static int GetWeekOfYear(DateTime date);
    // The MD5 digest of the text's bytes as 32 lower-case hexadecimal characters.
    static std::string GetMD5Hash(std::string_view input);
    // The time left until the next midnight of the time's day, as "H:MM:SS".
    static std::string GetTimeToTomorror(DateTime time);
    // "1,234,567": a comma before every group of three digits from the right.
    static std::string GetNumberByThousand(std::int64_t value);
    // Two decimals, at least one integer digit; with isDollar the value is cents. Exact: no
    // floating point, so large balances print to the cent.
    static std::string GetNumberByTwoPlaceOfDecimal(std::int32_t value, bool isDollar);
    static std::string GetLongNumberByTwoPlaceOfDecimal(std::int64_t value, bool isDollar);
    // The name, or its first nameLength characters followed by "..."; characters are Unicode
    // code points, so a UTF-8 name is never cut inside a character.
    static std::string GetPlayerNameBylength(std::string_view name, int nameLength);
};

}  // namespace lumbra
