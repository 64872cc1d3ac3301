#include "game/slots/WinTier.h"

#include <algorithm>

#include "game/reward/GameRewardManager.h"

namespace lumbra {

std::vector<double> PickChances(const std::vector<std::int32_t>& weights) {
    std::vector<double> chances(weights.size(), 0.0);
    std::int64_t sum = 0;
    for (std::int32_t weight : weights) {
        sum += std::max<std::int32_t>(weight, 0);
    }
    if (weights.empty()) {
        return chances;
    }
    if (sum <= 0) {
        chances[0] = 1;  // the draw is 0 and the first entry takes it
        return chances;
    }
    // The draw r is uniform over 0 .. sum - 1 and column i takes every r above the running total
    // before it, up to its own running total.
    std::int64_t before = -1;
    std::int64_t total = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        total += std::max<std::int32_t>(weights[i], 0);
        const std::int64_t upTo = std::min(total, sum - 1);
        if (upTo > before) {
            chances[i] = static_cast<double>(upTo - before) / static_cast<double>(sum);
            before = upTo;
        }
    }
    return chances;
}

double AverageCoinPrize(const GameRewardManager& rewards) {
    const std::vector<double> chances = PickChances(rewards.SlotsWeight);
    const std::int32_t prizes[] = {rewards.SmallCoinValue, rewards.MiddleCoinValue, rewards.BigCoinValue};
    double average = 0;
    for (std::size_t column = 0; column < 3 && column < chances.size(); ++column) {
        average += chances[column] * std::max<std::int32_t>(prizes[column], 0);
    }
    return average;
}

WinTier TierOf(std::int32_t value, double average) {
    if (average <= 0) {
        return WinTier::Small;
    }
    const double multiple = value / average;
    if (multiple >= kHugeMultiple) {
        return WinTier::Huge;
    }
    return multiple >= kBigMultiple ? WinTier::Big : WinTier::Small;
}

}  // namespace lumbra
