#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumbra {

// Texts the prize screens share.
// A prize in cents as dollars with two decimals: 500 -> "5.00".
std::string PrizeDollars(std::int64_t cents);
// A stamp in milliseconds as its UTC date, "2021.3.7" (no zero padding).
std::string PrizeDate(std::int64_t stampMs);
// The begin date, or "begin-end" when the two stamps are different date-times.
std::string PrizePeriod(std::int64_t beginMs, std::int64_t endMs);
// A winner's name for the list: at most 8 characters, longer ones cut there with "...".
std::string WinnerName(std::string_view name);
// What the player typed into a payout field, made safe to store and send: control characters
// dropped, at most `maxCharacters` code points kept, broken UTF-8 bytes dropped.
std::string TypedAccount(std::string_view typed, std::size_t maxCharacters = 320);

}  // namespace lumbra
