#pragma once

#include <cstdint>
#include <vector>

namespace lumbra {

class GameRewardManager;

// How loud a coin win is shown, by its multiple of what a spin pays on average.
enum class WinTier { Small, Big, Huge };

// A win of at least this many average spin prizes is big; of at least kHugeMultiple, huge.
inline constexpr double kBigMultiple = 2;
inline constexpr double kHugeMultiple = 4;

// The coins one spin pays on average under the weight row in effect: every coin column's prize
// times the chance that the weighted pick lands on it (the pick's own odds, first and last entry
// included), the other columns paying nothing. 0 when no row is in effect or it pays no coins.
double AverageCoinPrize(const GameRewardManager& rewards);
// The chance of each column under the weighted pick over `weights`.
std::vector<double> PickChances(const std::vector<std::int32_t>& weights);
// Small when there is no average to compare with.
WinTier TierOf(std::int32_t value, double average);

}  // namespace lumbra
