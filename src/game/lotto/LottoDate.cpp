/*
 * Converts times to lotto dates, stores them as JSON and decides whether a draw has passed since
 * an entry. A lotto date counts days from Monday, and its week number restarts each year.
 * HasDrawSince therefore turns stored entries back into calendar days through EntryDay and
 * compares the Mondays of their weeks instead of the week numbers.
 */
#include "game/lotto/LottoDate.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "game/data/StoredJson.h"

namespace lumbra {
namespace {

using namespace std::chrono;

std::string LottoDateText(DateTime time) {
    // Rounding down, not towards zero, keeps times before 1970 on their own day, and the empty
    // date of year 1 is one of those.
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    // Room for every field at its widest, so the optimiser can prove nothing is cut.
    char text[128];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long long>(clock.hours().count()),
                  static_cast<long long>(clock.minutes().count()),
                  static_cast<long long>(clock.seconds().count()));
    return text;
}

// "YYYY-MM-DDTHH:MM:SS", optionally followed by a fraction or a zone mark, which are ignored.
DateTime LottoDateParse(const std::string& text) {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    char separator = 0;
    // The %c conversion does not skip blanks, so the separator is read exactly as written, be it a
    // T or a space.
    if (std::sscanf(text.c_str(), "%4d-%2u-%2u%c%2d:%2d:%2d", &year, &month, &day, &separator, &hour, &minute,
                    &second) != 7 ||
        (separator != 'T' && separator != ' ')) {
        throw std::invalid_argument("OriData \"" + text + "\" is not a date-time");
    }
    const year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    // The scan checks only the shape of the text; this rejects values such as 30 February or hour
    // 24.
    if (!date.ok() || year < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59) {
        throw std::invalid_argument("OriData \"" + text + "\" is not a date-time");
    }
    return DateTime{sys_days{date} + hours{hour} + minutes{minute} + seconds{second}};
}

}  // namespace

std::string LottoDateData::ToJson() const {
    nlohmann::ordered_json json;
    json["Week"] = Week;
    json["Day"] = Day;
    json["OriData"] = LottoDateText(OriData);
    return json.dump();
}

std::optional<LottoDateData> LottoDateData::FromJson(std::string_view text, std::string& error) {
    return ReadStoredRecord(text, error, [](const nlohmann::json& json) {
        LottoDateData date;
        // Week 0 is the Sunday that is 1 January; a year has at most 54 week numbers.
        date.Week = StoredInt(json.at("Week"), "Week", 0, 54);
        date.Day = StoredInt(json.at("Day"), "Day", 0, 6);
        // A missing or null member leaves kNoDate in place, which EntryDay takes as the sign to
        // search by week and day.
        if (json.contains("OriData") && !json.at("OriData").is_null()) {
            date.OriData = LottoDateParse(json.at("OriData").get<std::string>());
        }
        return date;
    });
}

LottoDateData LottoDates::GetNewLottoDate(DateTime now) {
    LottoDateData date;
    // The encoding runs from Sunday = 0 to Saturday = 6, so Monday becomes 0 and Sunday -1. A
    // Sunday is then moved to the end of the week before: if its week number is 23, the result is
    // day 6 of week 22.
    date.Day = static_cast<std::int32_t>(weekday{floor<days>(now)}.c_encoding()) - 1;
    date.Week = Utils::GetWeekOfYear(now);
    if (date.Day < 0) {
        date.Day = 6;
        date.Week -= 1;
    }
    date.OriData = now;
    return date;
}

sys_days LottoDates::MondayOf(sys_days day) {
    // The number of days back to Monday: Monday gives (1 + 6) % 7 = 0, Wednesday (3 + 6) % 7 = 2
    // and Sunday (0 + 6) % 7 = 6.
    return day - days{(weekday{day}.c_encoding() + 6) % 7};
}

std::optional<sys_days> LottoDates::EntryDay(const LottoDateData& entry, DateTime now) {
    if (entry.OriData != LottoDateData::kNoDate) {
        return floor<days>(entry.OriData);
    }
    const sys_days today = floor<days>(now);
    // Searches backwards from today, so the latest matching day wins. The 372 days cover a little
    // more than a year.
    for (sys_days day = today; day > today - days{372}; day -= days{1}) {
        const LottoDateData candidate = GetNewLottoDate(DateTime{day});
        if (candidate.Week == entry.Week && candidate.Day == entry.Day) {
            return day;
        }
    }
    return std::nullopt;
}

bool LottoDates::HasDrawSince(const std::optional<LottoDateData>& daily,
                              const std::optional<LottoDateData>& weekly, DateTime now) {
    const sys_days today = floor<days>(now);
    const sys_days thisWeek = MondayOf(today);
    if (daily) {
        const std::optional<sys_days> day = EntryDay(*daily, now);
        // A daily entry made on Tuesday counts from Wednesday to Sunday of the same week, and no
        // longer once the next Monday comes.
        if (day && MondayOf(*day) == thisWeek && *day < today) {
            return true;
        }
    }
    if (weekly) {
        const std::optional<sys_days> day = EntryDay(*weekly, now);
        // A weekly entry counts only during the week right after its own; an older one no longer
        // matches.
        if (day && MondayOf(*day) + days{7} == thisWeek) {
            return true;
        }
    }
    return false;
}

}  // namespace lumbra
