#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/util/Utils.h"

namespace lumbra {

// A lotto date: the lotto week of the year and the day within it (0 = Monday ... 6 = Sunday; a
// Sunday keeps the week number of the Saturday before it). Stored as JSON with the members
// "Week", "Day" and "OriData".
struct LottoDateData {
    std::int32_t Week = 0;
    std::int32_t Day = 0;
    // When the entry was made. Week numbers restart every January, so without the year two entries
    // a year apart, or either side of New Year, could not be told apart. Records written before it
    // was kept hold 0001-01-01 00:00 here.
    DateTime OriData = kNoDate;

    static constexpr DateTime kNoDate{std::chrono::seconds{-Utils::kEpochOffsetMs / 1000}};

    bool operator==(const LottoDateData&) const = default;

    std::string ToJson() const;
    // Nothing, with the reason in `error`, when the text is not such a record.
    static std::optional<LottoDateData> FromJson(std::string_view text, std::string& error);
};

// The rules that decide from the stored entry dates whether a draw has taken place since.
class LottoDates {
  public:
    // The lotto date of `now`, with OriData set to it.
    static LottoDateData GetNewLottoDate(DateTime now);

    // Yes when the daily entry lies on an earlier day of now's lotto week, or the weekly entry in
    // the lotto week before now's. Weeks are compared as real Monday-to-Sunday weeks, so the week
    // that holds New Year is one week, and an entry in late December is checked in January.
    static bool HasDrawSince(const std::optional<LottoDateData>& daily,
                             const std::optional<LottoDateData>& weekly, DateTime now);

    // The day the entry was made: OriData's day, or for an older record that has only a week and a
    // day, the latest day up to `now` with that lotto date (none within a year: nothing).
    static std::optional<std::chrono::sys_days> EntryDay(const LottoDateData& entry, DateTime now);
    // The Monday that starts the lotto week holding the day.
    static std::chrono::sys_days MondayOf(std::chrono::sys_days day);
};

}  // namespace lumbra
