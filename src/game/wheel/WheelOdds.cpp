/*
 * Measures what each wheel weight row pays in two ways: exactly from the weights, and by playing
 * simulated games with the game's own draw functions. Each figure carries both results and a
 * tolerance, so a draw that departs from its table shows up as a disagreement. One random source,
 * seeded once, runs through the rows in order, so a row's simulated figures depend on the seed,
 * the number of games and the rows before it.
 */
#include "game/wheel/WheelOdds.h"

#include <cmath>
#include <span>

#include "game/reward/GameRewardManager.h"
#include "game/reward/RewardRules.h"
#include "game/reward/WeightedPick.h"
#include "game/util/RandomSource.h"

namespace lumbra {
namespace {

constexpr double kSigmas = 5;
constexpr int kLevels = 12;

// The chance of each index of one weighted pick, as PickIndexForRoll decides it.
std::vector<double> WeightShares(std::span<const std::int32_t> weights) {
    // At least one element, so chances[0] below exists for an empty weight list too.
    std::vector<double> chances(std::max<std::size_t>(weights.size(), 1), 0.0);
    double sum = 0;
    for (const std::int32_t weight : weights) {
        sum += weight;
    }
    // With nothing to weigh, the whole chance goes to index 0, which also avoids dividing by zero.
    if (sum == 0) {
        chances[0] = 1;
        return chances;
    }
    for (std::size_t i = 0; i < weights.size(); ++i) {
        chances[i] = weights[i] / sum;
    }
    return chances;
}

// The standard error of a share is sqrt(p(1-p)/n): for p = 0.2 and 10,000 games it is 0.004,
// giving a tolerance of 0.02. A p of 0 or 1 leaves no tolerance.
WheelFigure ShareFigure(std::int64_t hits, std::int64_t n, double p) {
    WheelFigure figure;
    figure.Simulated = n == 0 ? 0 : static_cast<double>(hits) / static_cast<double>(n);
    figure.Exact = p;
    figure.Tolerance = n == 0 ? 0 : kSigmas * std::sqrt(p * (1 - p) / static_cast<double>(n));
    return figure;
}

}  // namespace

bool WheelFigure::Agrees() const {
    // The relative term absorbs rounding where the tolerance is 0, for example a multiplier with
    // chance 1.
    return std::fabs(Simulated - Exact) <= Tolerance + 1e-9 * std::fabs(Exact);
}

std::vector<WheelRowOdds> WheelOddsByRow(const GameRewardManager& tables, std::int64_t games,
                                         std::uint64_t seed) {
    RandomSource random{seed};
    // The multiplier does not depend on the row: its weights are the one "countWeight" row.
    const std::vector<double> multiplierChances = WeightShares(tables.WheelMuiltiWeight);
    double exactMultiplier = 0;
    double exactSquares = 0;
    std::array<double, 5> byValue{};
    for (std::size_t i = 0; i < multiplierChances.size() && i < RewardRules::kAllMultiReward.size(); ++i) {
        const double m = RewardRules::kAllMultiReward[i];
        exactMultiplier += multiplierChances[i] * m;
        exactSquares += multiplierChances[i] * m * m;
        // Multiplier m is counted in slot m - 1, so values must lie in 1 to 5; indices with the
        // same multiplier add up.
        byValue[static_cast<std::size_t>(m) - 1] += multiplierChances[i];
    }
    // Mean of the squares minus square of the mean: 1 and 3 at equal chances give 5 - 4 = 1.
    // Rounding can push a zero variance slightly below zero, and its root would be NaN, hence the
    // max.
    const double multiplierSpread =
        std::sqrt(std::max(0.0, exactSquares - exactMultiplier * exactMultiplier));

    std::vector<WheelRowOdds> rows;
    for (std::size_t row = 0; row < tables.WheelWeights.size(); ++row) {
        WheelRowOdds odds;
        odds.Row = static_cast<int>(row);
        for (std::int32_t level = 0; level < kLevels; ++level) {
            if (RewardRules::ChooseLevelRow(tables.WheelLevelRate, tables.WheelWeights.size(), level, -1,
                                            "wheel") == odds.Row) {
                odds.Levels.push_back(level);
            }
        }
        const std::span<const std::int32_t> weights(tables.WheelWeights[row]);
        std::int64_t suns = 0;
        double balls = 0;
        std::array<std::int64_t, 5> multipliers{};
        for (std::int64_t game = 0; game < games; ++game) {
            // A later game (wheelUseTimes 2) before the sun cap (no sun won yet).
            suns += RewardRules::DrawWheelResult(tables, weights, 2, 0, random) == RewardRules::kSunKind;
            const std::int32_t m = RewardRules::kAllMultiReward[static_cast<std::size_t>(
                RewardRules::DrawWheelMultiIndex(tables, 2, random))];
            balls += m;
            ++multipliers[static_cast<std::size_t>(m) - 1];
        }
        // Column 0 of a prize row is the sun.
        odds.SunShare = ShareFigure(suns, games, WeightShares(weights)[0]);
        odds.BallsWithRing.Simulated = games == 0 ? 0 : balls / static_cast<double>(games);
        odds.BallsWithRing.Exact = exactMultiplier;
        odds.BallsWithRing.Tolerance =
            games == 0 ? 0 : kSigmas * multiplierSpread / std::sqrt(static_cast<double>(games));
        for (std::size_t m = 0; m < byValue.size(); ++m) {
            odds.MultiplierShare[m] = ShareFigure(multipliers[m], games, byValue[m]);
        }
        rows.push_back(std::move(odds));
    }
    return rows;
}

}  // namespace lumbra
