#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace lumbra {

class RandomSource;

// The index a roll r in [0, sum of weights) lands on: the first entry whose running total exceeds
// r. Every entry is picked with probability weight / sum, so a weight of 0 never wins. A list that
// ends first (empty, or all weights 0) gives 0.
int PickIndexForRoll(std::span<const std::int32_t> weights, std::int64_t roll);

// The sum of the weights; throws RewardTableError naming `table` when one is negative or the sum
// does not fit a 32-bit roll.
std::int32_t CheckWeights(std::span<const std::int32_t> weights, std::string_view table);

// A weighted pick with the game's random source. `table` names the weights in the error thrown
// (RewardTableError) when one is negative or their sum does not fit a 32-bit roll.
int GetRandomValueByWeights(std::span<const std::int32_t> weights, RandomSource& random,
                            std::string_view table);

// An amount spread around `input` by `floating` thousandths, for a roll d in [0, 2 * floating):
// floor((d - floating) / 1000 * input + input) in single precision, and 1 instead of 0.
std::int32_t AmountForRoll(std::int32_t input, std::int32_t floating, std::int32_t roll);

// The spread amount with the game's random source. A floating outside 0..1000 could pay a
// negative amount; it is refused with RewardTableError naming `table`.
std::int32_t GetRandomValueByNumberAndFloating(std::int32_t input, std::int32_t floating,
                                               RandomSource& random, std::string_view table);

}  // namespace lumbra
