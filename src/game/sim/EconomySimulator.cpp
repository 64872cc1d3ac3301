/*
 * Plays a long run of spins through the reward rules and sets the measured figures against those
 * computed from the weights. Run picks the weight rows, draws spins and their bonus games from one
 * random stream while keeping tallies, then turns the tallies into figures with an exact value and
 * a tolerance. Agrees and AllAgree later judge those figures. The scripted opening spins are
 * played but kept out of the slot statistics, because the weights do not describe them.
 */
#include "game/sim/EconomySimulator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "game/boxes/BoxPrizeMix.h"
#include "game/reward/RewardRules.h"
#include "game/sim/SimRows.h"
#include "game/util/RandomSource.h"

namespace lumbra {
namespace {

constexpr double kSigmas = 5;
// Progress is reported every 262,144 spins and once at the end, so a run of 1,000,000 spins
// reports four times.
constexpr std::int64_t kProgressStep = 1 << 18;
// The chance that an honest figure lies outside five standard errors (both sides).
constexpr double kFiveSigmaTail = 5.733e-7;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Bounds on the wheel games played per row, which are otherwise a tenth of the spins: 1,000,000
// spins give 100,000 games, while 5,000 spins still give 1,000.
constexpr std::int64_t kMinWheelGames = 1'000;
constexpr std::int64_t kMaxWheelGames = 1'000'000;

// Bucket of a line in SimReport::Lines.
constexpr std::array<CellCode, 7> kLineOrder{CellCode::Coin_1,  CellCode::Coin_2, CellCode::Coin_3,
                                             CellCode::Canno,   CellCode::Wheel,  CellCode::Box,
                                             CellCode::NoReward};

// The bucket number indexes the hit counts, the exact chances and the report's lines alike. A code
// outside kLineOrder is counted as NoReward, the last bucket.
std::size_t BucketOf(CellCode code) {
    for (std::size_t i = 0; i < kLineOrder.size(); ++i) {
        if (kLineOrder[i] == code) {
            return i;
        }
    }
    return kLineOrder.size() - 1;
}

// The chance of every line from one weighted pick over the row, as the pick itself decides it.
std::array<double, 7> ExactLineChances(std::span<const std::int32_t> row) {
    std::array<double, 7> chances{};
    double sum = 0;
    for (const std::int32_t weight : row) {
        sum += weight;
    }
    // With no weight at all the chance goes wholly to column 0, which also avoids dividing by
    // zero.
    if (sum == 0) {
        chances[BucketOf(RewardRules::SlotSymbol(0))] = 1;
        return chances;
    }
    for (std::size_t column = 0; column < row.size(); ++column) {
        chances[BucketOf(RewardRules::SlotSymbol(static_cast<std::int32_t>(column)))] += row[column] / sum;
    }
    return chances;
}

SimFigure RateFigure(std::int64_t hits, std::int64_t n, double p) {
    SimFigure figure;
    figure.Simulated = n == 0 ? 0 : static_cast<double>(hits) / static_cast<double>(n);
    figure.HasExact = true;
    figure.Exact = p;
    // Five times the binomial standard error. For p = 0.1 and 10,000 spins the error is 0.003, so
    // rates from 0.085 to 0.115 agree. When p is 0 or 1 the tolerance is 0.
    figure.Tolerance = n == 0 ? 0 : kSigmas * std::sqrt(p * (1 - p) / static_cast<double>(n));
    return figure;
}

SimFigure SpinsPerGameFigure(std::int64_t hits, std::int64_t n, double p) {
    SimFigure figure;
    figure.Simulated = hits == 0 ? kInfinity : static_cast<double>(n) / static_cast<double>(hits);
    figure.HasExact = true;
    figure.Exact = p == 0 ? kInfinity : 1 / p;
    // The error of a reciprocal is the rate's own error divided by p squared, which gives this
    // form. For p = 0.1 and 10,000 spins it is 0.3, so the exact 10 spins per game is allowed to
    // be off by 1.5.
    figure.Tolerance =
        (p == 0 || n == 0) ? 0 : kSigmas * std::sqrt((1 - p) / (static_cast<double>(n) * p * p * p));
    figure.ChanceOfNone = std::pow(1 - p, static_cast<double>(n));
    return figure;
}

}  // namespace

bool SimFigure::Agrees() const {
    if (!HasExact) {
        return true;
    }
    // No game came up although one was possible. That passes while such a run of misses is
    // plausible: with p = 0.001, 1,000 spins miss with a chance of about 0.37 and agree, but
    // 20,000 spins miss with about 2e-9 and do not.
    if (std::isinf(Simulated) && !std::isinf(Exact)) {
        return ChanceOfNone >= kFiveSigmaTail;
    }
    if (std::isinf(Exact) || std::isinf(Simulated)) {
        return Exact == Simulated;
    }
    // The small relative term allows for floating-point rounding, which matters when the tolerance
    // itself is 0.
    return std::fabs(Simulated - Exact) <= Tolerance + 1e-9 * std::fabs(Exact);
}

bool SimReport::AllAgree() const {
    bool agree = CoinsPerSpin.Agrees() && CoinsPerSpinSpread.Agrees() && SpinsPerCannon.Agrees() &&
                 SpinsPerWheel.Agrees() && SpinsPerBox.Agrees();
    for (const SymbolLine& line : Lines) {
        agree = agree && line.Rate.Agrees();
    }
    for (const BoxKindLine& line : BoxMix) {
        // Box figures count only if a box was drawn; otherwise their simulated side is meaningless
        // and would show up as a false disagreement.
        agree = agree && (BoxesDrawn == 0 || (line.Share.Agrees() && line.CountPerBox.Agrees()));
    }
    for (const WheelRowOdds& row : WheelRows) {
        agree = agree && row.SunShare.Agrees() && row.BallsWithRing.Agrees();
        for (const WheelFigure& share : row.MultiplierShare) {
            agree = agree && share.Agrees();
        }
    }
    return agree;
}

SimReport EconomySimulator::Run(const SimOptions& options, const Progress& progress) const {
    SimReport report;
    report.Options = options;
    report.SlotRow = RewardRules::ChooseLevelRow(mTables.SlotsLevelRate, mTables.SlotsWeights.size(),
                                                 options.Level, -1, "slot");
    report.WheelRow = RewardRules::ChooseLevelRow(mTables.WheelLevelRate, mTables.WheelWeights.size(),
                                                  options.Level, -1, "wheel");
    const std::span<const std::int32_t> slotRow = RowOf(mTables.SlotsWeights, report.SlotRow);
    const std::span<const std::int32_t> wheelRow = RowOf(mTables.WheelWeights, report.WheelRow);

    // The slot, wheel and box draws in the loop share this stream, so adding, removing or
    // reordering a draw changes all later results for the same seed.
    RandomSource random{options.Seed};
    std::array<std::int64_t, 7> hits{};
    double coins = 0;
    double coinsSquared = 0;
    std::int32_t spinUseTimes = 0;
    std::int32_t wheelUseTimes = 0;
    std::int32_t totalSunCount = 0;
    std::int64_t laterWheelGames = 0;
    std::int64_t laterSuns = 0;
    BoxPrizeTally boxTally;

    for (std::int64_t spin = 1; spin <= options.Spins; ++spin) {
        // Stops at the largest 32-bit value because the spin count is 64-bit and signed overflow
        // is undefined.
        if (spinUseTimes < std::numeric_limits<std::int32_t>::max()) {
            ++spinUseTimes;
        }
        const SlotsResult line = RewardRules::DrawSlotsLine(mTables, slotRow, spinUseTimes, random);
        // Scripted spins are only recorded here, but the bonus games they open below are still
        // played and tallied. With 10 scripted spins, a run of 1,000 leaves 990 for the
        // statistics.
        if (static_cast<std::size_t>(spin) <= mTables.OriginalSlots.size()) {
            report.ScriptedStart.push_back({static_cast<std::int32_t>(spin), line.RewardCode});
        } else {
            ++hits[BucketOf(line.RewardCode)];
            const bool coinLine = line.RewardCode == CellCode::Coin_1 ||
                                  line.RewardCode == CellCode::Coin_2 || line.RewardCode == CellCode::Coin_3;
            // RewardValue is counted as coins only on the three coin lines; other lines add 0 but
            // still count as spins in the mean.
            const double paid = coinLine ? line.RewardValue : 0;
            coins += paid;
            coinsSquared += paid * paid;
        }
        if (line.RewardCode == CellCode::Wheel) {
            ++wheelUseTimes;
            const std::int32_t kind =
                RewardRules::DrawWheelResult(mTables, wheelRow, wheelUseTimes, totalSunCount, random);
            // The first wheel game is reported by itself and left out of the later sun share. Only
            // this game draws a multiplier here; the multiplier mix comes from the separate runs
            // per row.
            if (wheelUseTimes == 1) {
                report.FirstWheelKind = kind;
                report.FirstWheelMultiplier = RewardRules::kAllMultiReward[static_cast<std::size_t>(
                    RewardRules::DrawWheelMultiIndex(mTables, wheelUseTimes, random))];
            } else {
                ++laterWheelGames;
                laterSuns += kind == RewardRules::kSunKind;
            }
            // Updated after the draw, so each wheel game sees only the suns won before it. The
            // first game's sun counts here too.
            totalSunCount += kind == RewardRules::kSunKind;
        } else if (line.RewardCode == CellCode::Box) {
            for (const RewardModel& box : RewardRules::DrawBoxes(mTables, false, random)) {
                boxTally.Add(box);
            }
        }
        if (progress && (spin % kProgressStep == 0 || spin == options.Spins)) {
            progress(spin, options.Spins);
        }
    }

    const std::int64_t n = options.Spins - static_cast<std::int64_t>(report.ScriptedStart.size());
    report.DrawnSpins = n;
    const std::array<double, 7> chances = ExactLineChances(slotRow);
    double exactMean = 0;
    double exactSquares = 0;
    for (std::size_t i = 0; i < kLineOrder.size(); ++i) {
        // Builds the exact mean and mean square from the line chances. A 0.1 chance of 100 coins
        // gives a mean of 10 and a mean square of 1,000, hence a variance of 900 and a spread of
        // 30.
        const double value = CoinsOf(mTables, kLineOrder[i]);
        exactMean += chances[i] * value;
        exactSquares += chances[i] * value * value;
        report.Lines.push_back({kLineOrder[i], hits[i], RateFigure(hits[i], n, chances[i])});
    }
    const double exactVariance = std::max(0.0, exactSquares - exactMean * exactMean);
    double fourthMoment = 0;
    for (std::size_t i = 0; i < kLineOrder.size(); ++i) {
        fourthMoment += chances[i] * std::pow(CoinsOf(mTables, kLineOrder[i]) - exactMean, 4);
    }
    const double count = static_cast<double>(n);
    const double mean = n == 0 ? 0 : coins / count;
    // Sample variance from the running sums, which needs at least two spins for its n - 1 divisor.
    // Rounding can push a near-zero result below zero, so it is clamped before the square root.
    const double variance = n < 2 ? 0 : std::max(0.0, (coinsSquared - count * mean * mean) / (count - 1));

    report.CoinsPerSpin = {mean, true, exactMean, n == 0 ? 0 : kSigmas * std::sqrt(exactVariance / count)};
    // Standard error of a standard deviation, taken from the fourth central moment. In the example
    // of 100 coins at 0.1, that moment is 6,570,000, so 10,000 spins give sqrt(5,760,000 /
    // 36,000,000) = 0.4. A zero variance would divide by zero and is handled apart.
    const double spreadError = (n == 0 || exactVariance == 0)
                                   ? 0
                                   : std::sqrt(std::max(0.0, fourthMoment - exactVariance * exactVariance) /
                                               (4 * count * exactVariance));
    // The second term covers the next order of the estimate's error, which is all there is when
    // the first vanishes (two equally likely amounts).
    const double spreadSecondOrder = n == 0 ? 0 : kSigmas * kSigmas * std::sqrt(exactVariance) / count;
    // For the same example the tolerance is 5 * 0.4 plus 25 * 30 / 10,000, or 2.075 around the
    // exact spread of 30.
    report.CoinsPerSpinSpread = {std::sqrt(variance), true, std::sqrt(exactVariance),
                                 kSigmas * spreadError + spreadSecondOrder};
    report.SpinsPerCannon =
        SpinsPerGameFigure(hits[BucketOf(CellCode::Canno)], n, chances[BucketOf(CellCode::Canno)]);
    report.SpinsPerWheel =
        SpinsPerGameFigure(hits[BucketOf(CellCode::Wheel)], n, chances[BucketOf(CellCode::Wheel)]);
    report.SpinsPerBox =
        SpinsPerGameFigure(hits[BucketOf(CellCode::Box)], n, chances[BucketOf(CellCode::Box)]);
    report.BoxesDrawn = boxTally.Boxes();
    report.BoxMix = BoxMixFigures(mTables, boxTally);
    report.WheelSunShare =
        laterWheelGames == 0 ? 0 : static_cast<double>(laterSuns) / static_cast<double>(laterWheelGames);
    // Wheel games of every row on a stream of their own, so the figures above keep theirs.
    report.WheelGamesPerRow = std::clamp<std::int64_t>(options.Spins / 10, kMinWheelGames, kMaxWheelGames);
    report.WheelRows = WheelOddsByRow(mTables, report.WheelGamesPerRow, options.Seed + 1);
    return report;
}

}  // namespace lumbra
