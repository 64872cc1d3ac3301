/*
 * Checks how a date becomes a lotto week and day, and how stored entries tell whether a draw has
 * taken place since. GetNewLottoDate turns a moment into a record, HasDrawSince compares up to two
 * such records with the current time, and ToJson and FromJson carry a record through storage. The
 * tests are mostly tables whose rows sit on the edges: Sundays, year ends, records without an
 * entry time and malformed text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/lotto/LottoDate.h"

namespace lumbra {
namespace {

using namespace std::chrono;

// The hour defaults to noon, well away from midnight, so rows that don't care about the time leave
// it out.
DateTime LottoDateAt(int y, unsigned m, unsigned d, int hour = 12) {
    return DateTime{sys_days{year{y} / month{m} / day{d}} + hours{hour}};
}

// Days count from Monday as 0 to Sunday as 6.
struct LottoDateCase {
    const char* what;
    DateTime date;
    int week;
    int day;
};

// Week numbers restart with the year, even in the middle of a week: Thursday 31 December 2026 is
// week 53, day 3, and the Friday after it is week 1, day 4. Week numbers alone therefore cannot
// order two dates.
TEST(LottoDate, TheLottoDateOfADay) {
    const LottoDateCase cases[] = {
        {"a Monday opens lotto week 10", LottoDateAt(2024, 3, 4), 10, 0},
        {"the Sunday keeps the Saturday's week", LottoDateAt(2024, 3, 10), 10, 6},
        {"the Monday after starts week 11", LottoDateAt(2024, 3, 11), 11, 0},
        {"1 January on a Sunday is week 0", LottoDateAt(2023, 1, 1), 0, 6},
        {"the Monday after it is week 1", LottoDateAt(2023, 1, 2), 1, 0},
        {"31 December on a Thursday", LottoDateAt(2026, 12, 31), 53, 3},
        {"1 January on the Friday after", LottoDateAt(2027, 1, 1), 1, 4},
    };
    for (const LottoDateCase& c : cases) {
        const LottoDateData date = LottoDates::GetNewLottoDate(c.date);
        EXPECT_EQ(date.Week, c.week) << c.what;
        EXPECT_EQ(date.Day, c.day) << c.what;
        // The record keeps the full date and time it was made from, which is what tells equal week
        // numbers of different years apart.
        EXPECT_EQ(date.OriData, c.date) << c.what;
    }
}

struct LottoDrawCase {
    const char* what;
    std::optional<DateTime> daily;
    std::optional<DateTime> weekly;
    DateTime now;
    bool drawn;
};

// A missing entry stays missing instead of becoming a record with some default date.
std::optional<LottoDateData> LottoDateEntryAt(const std::optional<DateTime>& at) {
    if (!at) {
        return std::nullopt;
    }
    return LottoDates::GetNewLottoDate(*at);
}

// A daily entry counts from the next day on, but only within its own Monday to Sunday week; a
// weekly entry counts only in the week right after it. Weeks are real ones, not numbers: 29
// December 2026 is in week 53 and 5 January 2027 in week 2, yet they are neighbours. Likewise 21
// December 2022 is week 52 and Sunday 1 January 2023 is week 0.
TEST(LottoDate, WhetherADrawHasTakenPlaceSinceTheEntries) {
    const LottoDrawCase cases[] = {
        {"no entry", std::nullopt, std::nullopt, LottoDateAt(2024, 3, 5), false},
        {"daily on Monday, start on Tuesday", LottoDateAt(2024, 3, 4, 9), std::nullopt,
         LottoDateAt(2024, 3, 5), true},
        {"daily on Monday, start later that Monday", LottoDateAt(2024, 3, 4, 9), std::nullopt,
         LottoDateAt(2024, 3, 4, 20), false},
        {"daily on Sunday, start on Monday", LottoDateAt(2024, 3, 10), std::nullopt, LottoDateAt(2024, 3, 11),
         false},
        {"daily last week, start this week", LottoDateAt(2024, 3, 5), std::nullopt, LottoDateAt(2024, 3, 12),
         false},
        {"weekly in week 10, start in week 11", std::nullopt, LottoDateAt(2024, 3, 6),
         LottoDateAt(2024, 3, 13), true},
        {"weekly in week 10, start in week 12", std::nullopt, LottoDateAt(2024, 3, 6),
         LottoDateAt(2024, 3, 20), false},
        {"weekly in week 10, start in week 10", std::nullopt, LottoDateAt(2024, 3, 6),
         LottoDateAt(2024, 3, 10), false},
        {"weekly a year before, same week number", std::nullopt, LottoDateAt(2023, 3, 8),
         LottoDateAt(2024, 3, 13), false},
        {"weekly in the last week of December, start in January", std::nullopt, LottoDateAt(2026, 12, 29),
         LottoDateAt(2027, 1, 5), true},
        {"daily on New Year's Eve, start on New Year's Day", LottoDateAt(2026, 12, 31), std::nullopt,
         LottoDateAt(2027, 1, 1), true},
        {"daily on Saturday 31 December, start on Sunday 1 January", LottoDateAt(2022, 12, 31), std::nullopt,
         LottoDateAt(2023, 1, 1), true},
        {"weekly the week before a Sunday 1 January", std::nullopt, LottoDateAt(2022, 12, 21),
         LottoDateAt(2023, 1, 1), true},
        {"either entry is enough", LottoDateAt(2024, 3, 11), LottoDateAt(2024, 3, 6),
         LottoDateAt(2024, 3, 11, 20), true},
    };
    for (const LottoDrawCase& c : cases) {
        EXPECT_EQ(LottoDates::HasDrawSince(LottoDateEntryAt(c.daily), LottoDateEntryAt(c.weekly), c.now),
                  c.drawn)
            << c.what;
    }
}

TEST(LottoDate, ARecordWithoutItsEntryTimeIsPlacedInTheLatestMatchingWeek) {
    std::string error;
    // As records were stored before the entry time was kept: the date-time's default.
    const auto monday =
        LottoDateData::FromJson(R"({"Week":10,"Day":0,"OriData":"0001-01-01T00:00:00"})", error);
    ASSERT_TRUE(monday) << error;
    EXPECT_EQ(monday->OriData, LottoDateData::kNoDate);
    // Week 10, day 0 is taken as Monday 4 March 2024, the latest match before the given time, so
    // Tuesday is past the draw and that same evening is not.
    EXPECT_TRUE(LottoDates::HasDrawSince(monday, std::nullopt, LottoDateAt(2024, 3, 5)));
    EXPECT_FALSE(LottoDates::HasDrawSince(monday, std::nullopt, LottoDateAt(2024, 3, 4, 20)));
    // Leaving OriData out altogether is accepted as well.
    const auto weekly = LottoDateData::FromJson(R"({"Week":10,"Day":2})", error);
    ASSERT_TRUE(weekly) << error;
    EXPECT_TRUE(LottoDates::HasDrawSince(std::nullopt, weekly, LottoDateAt(2024, 3, 13)));
}

TEST(LottoDate, StoredTextRoundTripsAndBadRecordsAreNamed) {
    // Hour, minute and second are all non-zero, so a time cut to the day or the minute would not
    // come back equal.
    const LottoDateData entry =
        LottoDates::GetNewLottoDate(LottoDateAt(2026, 12, 31, 23) + minutes{59} + seconds{30});
    EXPECT_EQ(entry.ToJson(), R"({"Week":53,"Day":3,"OriData":"2026-12-31T23:59:30"})");
    std::string error;
    EXPECT_EQ(LottoDateData::FromJson(entry.ToJson(), error), entry);

    // The second text must appear in the error, so a refusal for the wrong reason fails too. The
    // rows cover a missing field, values just outside the range, text in place of a number, a
    // number too big for an int and a well-formed date that doesn't exist.
    const struct {
        const char* text;
        const char* named;
    } bad[] = {
        {"not json", "parse"},
        {R"({"Week":10})", "Day"},
        {R"({"Week":10,"Day":7})", "Day"},
        {R"({"Week":-1,"Day":0})", "Week"},
        {R"({"Week":"10","Day":0})", "Week"},
        {R"({"Week":10,"Day":1e30})", "Day"},
        {R"({"Week":10,"Day":0,"OriData":"yesterday"})", "OriData"},
        {R"({"Week":10,"Day":0,"OriData":"2024-02-30T00:00:00"})", "OriData"},
    };
    for (const auto& c : bad) {
        // Clearing keeps a message left by the row before from satisfying the search.
        error.clear();
        EXPECT_FALSE(LottoDateData::FromJson(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.text << ": " << error;
    }
}

}  // namespace
}  // namespace lumbra
