#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumbra {

struct LottoModel {
    // Days of the year, or a draw reference up to a year back (today - 30 on day 1); -1 is none.
    static constexpr std::int32_t kEarliestDay = -366;
    static constexpr std::int32_t kLatestDay = 366;

    std::int32_t DayOfYear = -1;
    std::string Value;

    bool operator==(const LottoModel&) const = default;
};

// The player's lotto bookkeeping, stored as JSON whose member names are the field names.
struct LottoData {
    LottoModel DailyData;
    LottoModel WeekData;
    LottoModel MonthData;

    bool operator==(const LottoData&) const = default;

    std::string ToJson() const;
    // Nothing, with the reason in `error`, when the text is not such a record.
    static std::optional<LottoData> FromJson(std::string_view text, std::string& error);
};

}  // namespace lumbra
