/*
 * Turns times, amounts and names into the numbers and texts the game shows, with no state of its
 * own. Dates are reckoned in UTC through chrono's calendar types, and amounts are split with
 * integer arithmetic on an unsigned magnitude, with the sign added separately.
 */
#include "game/util/Utils.h"

#include <cstdio>

#include "engine/crypto/Digest.h"

namespace lumbra {
namespace {

using namespace std::chrono;

std::string TwoDigits(long long value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02lld", value);
    return text;
}

// The magnitude as unsigned, so the most negative value has one too.
unsigned long long Magnitude(std::int64_t value) {
    // Unsigned subtraction wraps, so -5 becomes 5 without negating a signed value, which would
    // overflow for the lowest one.
    return value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
}

}  // namespace

int Utils::GetDateToday() {
    return DayOfYear(time_point_cast<seconds>(system_clock::now()));
}

int Utils::DayOfYear(DateTime time) {
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    // Days since 1 January plus one: 1 February is 31 days on and gives 32.
    return static_cast<int>((day - sys_days{date.year() / January / 1}).count()) + 1;
}

int Utils::Year(DateTime time) {
    return static_cast<int>(year_month_day{floor<days>(time)}.year());
}

DateTime Utils::GetDateTimeByStamp(std::int64_t stampMs) {
    return DateTime{seconds{stampMs / 1000}};
}

int Utils::GetWeekOfYear(DateTime date) {
    const year_month_day ymd{floor<days>(date)};
    const int firstWeekday = static_cast<int>(weekday{sys_days{ymd.year() / January / 1}}.c_encoding());
    // Counts the days past the first Saturday. In a year starting on Wednesday (3), day 4 gives 0
    // and week 1, day 5 gives 1 and week 2, day 11 gives 7 and still week 2, day 12 gives week 3.
    const int a = firstWeekday + DayOfYear(date) - 7;
    if (a <= 0) {
        return 1;
    }
    return a / 7 + (a % 7 != 0 ? 1 : 0) + 1;
}

std::string Utils::GetMD5Hash(std::string_view input) {
    return engine::Md5Hex(engine::ByteView(input));
}

std::string Utils::GetTimeToTomorror(DateTime time) {
    const auto sinceMidnight = (time - floor<days>(time)).count();
    // Ranges from 1 to 86400: midnight itself gives "24:00:00", one second before it "0:00:01".
    const long long left = 86400 - sinceMidnight;
    return std::to_string(left / 3600) + ":" + TwoDigits(left % 3600 / 60) + ":" + TwoDigits(left % 60);
}

std::string Utils::GetNumberByThousand(std::int64_t value) {
    const std::string digits = std::to_string(Magnitude(value));
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 1);
    if (value < 0) {
        grouped.push_back('-');
    }
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one before
        // the 2 and one before the 5. The test on i keeps 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped.push_back(',');
        }
        grouped.push_back(digits[i]);
    }
    return grouped;
}

std::string Utils::GetNumberByTwoPlaceOfDecimal(std::int32_t value, bool isDollar) {
    return GetLongNumberByTwoPlaceOfDecimal(value, isDollar);
}

std::string Utils::GetLongNumberByTwoPlaceOfDecimal(std::int64_t value, bool isDollar) {
    const unsigned long long magnitude = Magnitude(value);
    // Kept apart because -5 cents has 0 whole dollars, which would lose the sign; this way it
    // prints "-0.05".
    const std::string sign = value < 0 ? "-" : "";
    if (!isDollar) {
        return sign + std::to_string(magnitude) + ".00";
    }
    return sign + std::to_string(magnitude / 100) + "." + TwoDigits(static_cast<long long>(magnitude % 100));
}

std::string Utils::GetPlayerNameBylength(std::string_view name, int nameLength) {
    if (nameLength < 0) {
        nameLength = 0;
    }
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // A code point starts at every byte that is not a UTF-8 continuation byte.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) {
            // Cuts only when one more character begins after the limit: with 4 "Anna" stays whole,
            // with 3 it becomes "Ann...".
            if (characters == static_cast<std::size_t>(nameLength)) {
                return std::string(name.substr(0, i)) + "...";
            }
            ++characters;
        }
    }
    return std::string(name);
}

}  // namespace lumbra
