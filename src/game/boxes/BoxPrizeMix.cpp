/*
 * Sets the prize mix of simulated boxes beside the mix the table predicts. ExactBoxOdds derives
 * the expected figures from the weight, count and change rows, BoxPrizeTally sums up the drawn
 * prizes, and BoxMixFigures joins the two with a tolerance. The arrays share one index order,
 * coin, ticket, spin, set by KindOf, and RewardRules::kAllBoxReward has to follow it.
 */
#include "game/boxes/BoxPrizeMix.h"

#include <algorithm>
#include <cmath>

#include "game/reward/GameRewardManager.h"
#include "game/reward/RewardRules.h"
#include "game/reward/RewardTableError.h"
#include "game/reward/WeightedPick.h"
#include "game/sim/EconomySimulator.h"

namespace lumbra {
namespace {

constexpr double kSigmas = 5;

std::size_t KindOf(RewardType type) {
    return type == RewardType::Coin ? 0 : (type == RewardType::Ticket ? 1 : 2);
}

std::int32_t CellOf(const std::vector<std::int32_t>& row, std::size_t index, const char* rowName) {
    if (index >= row.size()) {
        throw RewardTableError(std::string("box table: row \"") + rowName + "\" has " +
                               std::to_string(row.size()) + " cells; the mix needs cell " +
                               std::to_string(index + 1));
    }
    return row[index];
}

SimFigure Figure(double simulated, double exact, double variance, std::int64_t boxes) {
    SimFigure figure;
    figure.Simulated = simulated;
    figure.HasExact = true;
    figure.Exact = exact;
    // The tolerance is five standard errors of the mean: a variance of 0.25 over 10000 boxes gives
    // 5 * 0.005 = 0.025. Rounding can push a variance slightly below zero, and the clamp keeps the
    // square root from returning NaN.
    figure.Tolerance =
        boxes == 0 ? 0 : kSigmas * std::sqrt(std::max(0.0, variance) / static_cast<double>(boxes));
    return figure;
}

}  // namespace

std::array<BoxKindOdds, 3> ExactBoxOdds(const GameRewardManager& tables) {
    const std::int32_t sum = CheckWeights(tables.BoxWeight, "box table row \"weight\"");
    std::array<BoxKindOdds, 3> odds{};
    for (std::size_t i = 0; i < tables.BoxWeight.size(); ++i) {
        // Weights 60, 30, 10 give shares 0.6, 0.3, 0.1. When the weights sum to zero, the first
        // kind takes the whole share instead of a division by zero.
        const double share = sum == 0 ? (i == 0 ? 1.0 : 0.0) : tables.BoxWeight[i] / static_cast<double>(sum);
        // Surplus cells are accepted while their weight is zero; a positive one would stand for a
        // kind that does not exist.
        if (share > 0 && i >= odds.size()) {
            throw RewardTableError("box table: row \"weight\" has " +
                                   std::to_string(tables.BoxWeight.size()) +
                                   " cells; there are 3 kinds of box");
        }
        if (i < odds.size()) {
            odds[i].Share = share;
        }
    }
    // With no cells the loop above never ran, so the whole share is given to coins here.
    if (tables.BoxWeight.empty()) {
        odds[0].Share = 1;
    }
    for (std::size_t k = 0; k < odds.size(); ++k) {
        // A kind that is never drawn keeps zero moments, and its count and change cells may be
        // absent.
        if (odds[k].Share == 0) {
            continue;
        }
        const std::int32_t value = CellOf(tables.BoxValue, k, "count");
        const std::int32_t floating = CellOf(tables.BoxFloating, k, "change");
        if (floating < 0 || floating > 1000) {
            throw RewardTableError("box table row \"change\": spread " + std::to_string(floating) +
                                   " is outside 0..1000 thousandths");
        }
        // Every roll of the spread is equally likely, so the moments are plain averages over them.
        const std::int32_t rolls = floating == 0 ? 1 : 2 * floating;
        double mean = 0;
        double squares = 0;
        for (std::int32_t roll = 0; roll < rolls; ++roll) {
            const double amount = AmountForRoll(value, floating, roll);
            mean += amount;
            squares += amount * amount;
        }
        // Multiplying by the share counts boxes of other kinds as 0: a share of 0.3 and a mean of
        // 20 give 6 per box. The squares are scaled the same way, which the variance in
        // BoxMixFigures relies on.
        odds[k].CountPerBox = odds[k].Share * mean / rolls;
        odds[k].CountSquaredPerBox = odds[k].Share * squares / rolls;
    }
    return odds;
}

void BoxPrizeTally::Add(const RewardModel& prize) {
    const std::size_t kind = KindOf(prize.Type);
    ++mBoxes;
    ++mHits[kind];
    mCounts[kind] += prize.Count;
}

std::vector<BoxKindLine> BoxMixFigures(const GameRewardManager& tables, const BoxPrizeTally& tally) {
    const std::array<BoxKindOdds, 3> odds = ExactBoxOdds(tables);
    const auto boxes = static_cast<double>(tally.mBoxes);
    std::vector<BoxKindLine> lines;
    for (std::size_t k = 0; k < odds.size(); ++k) {
        const BoxKindOdds& exact = odds[k];
        BoxKindLine line;
        line.Type = RewardRules::kAllBoxReward[k];
        line.Share = Figure(boxes == 0 ? 0 : static_cast<double>(tally.mHits[k]) / boxes, exact.Share,
                            exact.Share * (1 - exact.Share), tally.mBoxes);
        // The variance is the mean of the squares less the square of the mean, both taken over all
        // boxes.
        line.CountPerBox =
            Figure(boxes == 0 ? 0 : tally.mCounts[k] / boxes, exact.CountPerBox,
                   exact.CountSquaredPerBox - exact.CountPerBox * exact.CountPerBox, tally.mBoxes);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace lumbra
