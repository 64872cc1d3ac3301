/*
 * Formats prize amounts, dates and names for display, and filters account text typed by the
 * player. PrizePeriod relies on PrizeDate for its wording, while TypedAccount stands apart and
 * decodes UTF-8 by hand.
 */
#include "game/lotto/LottoText.h"

#include <chrono>

#include "game/util/Utils.h"

namespace lumbra {

std::string PrizeDollars(std::int64_t cents) {
    return Utils::GetLongNumberByTwoPlaceOfDecimal(cents, true);
}

std::string PrizeDate(std::int64_t stampMs) {
    const std::chrono::year_month_day date{
        std::chrono::floor<std::chrono::days>(Utils::GetDateTimeByStamp(stampMs))};
    return std::to_string(static_cast<int>(date.year())) + "." +
           std::to_string(static_cast<unsigned>(date.month())) + "." +
           std::to_string(static_cast<unsigned>(date.day()));
}

std::string PrizePeriod(std::int64_t beginMs, std::int64_t endMs) {
    // Compares full date-times, not days, so two stamps an hour apart on one day give
    // "2021.3.7-2021.3.7".
    if (Utils::GetDateTimeByStamp(beginMs) == Utils::GetDateTimeByStamp(endMs)) {
        return PrizeDate(beginMs);
    }
    return PrizeDate(beginMs) + "-" + PrizeDate(endMs);
}

std::string WinnerName(std::string_view name) {
    return Utils::GetPlayerNameBylength(name, 8);
}

std::string TypedAccount(std::string_view typed, std::size_t maxCharacters) {
    std::string kept;
    std::size_t characters = 0;
    std::size_t i = 0;
    while (i < typed.size() && characters < maxCharacters) {
        const auto lead = static_cast<unsigned char>(typed[i]);
        // The lead byte's high bits give the sequence length: 0xC3 >> 5 is 6, so two bytes. A
        // stray continuation byte such as 0x80 matches no case and gives 0.
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        bool whole = length != 0 && i + length <= typed.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            whole = (static_cast<unsigned char>(typed[i + k]) & 0xC0) == 0x80;
        }
        // Moves on by one byte only, so a valid character after a broken one survives: 0xC3
        // followed by "A" keeps the "A".
        if (!whole) {
            ++i;
            continue;
        }
        const bool control = length == 1 && (lead < 0x20 || lead == 0x7F);
        // Dropped control characters do not count towards the limit.
        if (!control) {
            kept.append(typed.substr(i, length));
            ++characters;
        }
        i += length;
    }
    return kept;
}

}  // namespace lumbra
