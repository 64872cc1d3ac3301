/*
 * Works out how many spins, sessions and days a new player needs to climb the twelve-level ladder.
 * The same player is played twice: once as a flow of expected gains, then as a number of random
 * runs that are averaged. In both, a turn takes a spin from SpinSupply, lets Economy turn it into
 * Gains, books them with Add and lets Ladder pay what it can. Spins won and level rewards flow
 * back into the supply's stock, so supply and ladder must be advanced together. A level's figures
 * are read from the supply's counters at the moment the level is finished.
 */
#include "game/sim/LevelSimulator.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

#include "game/config/TableError.h"
#include "game/reward/RewardRules.h"
#include "game/sim/SimRows.h"
#include "game/util/RandomSource.h"

namespace lumbra {
namespace {

// Must match the array sizes in LevelReport: Run binds report.Expected to an array of this length,
// and Climb writes into it by level index.
constexpr int kLevels = 12;
constexpr int kLastLevel = 11;
// A run that has not climbed the ladder in this many days stops there.
constexpr std::int32_t kDayCap = 3650;

// What one spin brings, in expectation or as drawn.
struct Gains {
    double Coins = 0;
    // Indexed by ball kind from 0 to 11, where kind n is the one that level n asks for by name.
    // Suns are kept apart in Sun.
    std::array<double, kLevels> Balls{};
    double Sun = 0;
    double Spins = 0;
};

// Starting from 0.0 makes the sum a double, so large weights cannot overflow an int and later
// divisions by the sum keep their fractions.
double Sum(std::span<const std::int32_t> row) {
    return std::accumulate(row.begin(), row.end(), 0.0);
}

// The spins a player has to play: the stock, the day's adverts, sessions and days.
struct SpinSupply {
    const GameConfig& config;
    std::int32_t sessionsPerDay;
    std::int32_t advertsPerDay;
    // A double because the mean flow adds fractions of a spin; Take still waits for a whole one.
    double stock = 0;
    std::int32_t advertsLeft = 0;
    // Counts from 1 while day counts from 0: a new player is already in the first session of day
    // 0.
    std::int32_t sessionToday = 1;
    std::int64_t sessions = 1;
    std::int32_t day = 0;
    std::int64_t spins = 0;
    std::int64_t advertsWatched = 0;
    // Spins of the stock that an advert gave, and whether the spin taken last was one.
    double advertStock = 0;
    std::int64_t advertSpins = 0;
    bool lastFromAdvert = false;

    SpinSupply(const GameConfig& c, std::int32_t perDay, std::int32_t adverts)
        : config(c),
          sessionsPerDay(perDay),
          advertsPerDay(adverts),
          stock(c.StartSpin),
          advertsLeft(adverts) {}

    // Takes one spin, opening adverts, sessions and days as the stock runs dry.
    void Take() {
        // Adverts are used up before a new session is opened, so the day's allowance goes as soon
        // as the stock first runs dry. With 3 sessions a day, running dry in session 3 without
        // adverts left leads to session 1 of the next day, with the allowance restored.
        while (stock < 1) {
            if (advertsLeft > 0 && config.RecoverCount > 0) {
                --advertsLeft;
                ++advertsWatched;
                stock += config.RecoverCount;
                advertStock += config.RecoverCount;
            } else {
                ++sessions;
                if (++sessionToday > sessionsPerDay) {
                    ++day;
                    sessionToday = 1;
                    advertsLeft = advertsPerDay;
                }
                // Recovery fills the stock up to the limit and is not added on top: 0.4 spins left
                // with a limit of 50 give 50, not 50.4.
                stock = std::max<double>(stock, config.RecoverLimit);
                if (config.RecoverLimit < 1 && advertsLeft == 0) {
                    stock = 1;  // a table without recovery: the player waits for the next day's first spin
                }
            }
        }
        stock -= 1;
        ++spins;
        // Advert spins count as played before the rest of the stock. Spins won or granted while
        // they last do not change that; they wait behind them in the count.
        lastFromAdvert = advertStock >= 1;
        if (lastFromAdvert) {
            advertStock -= 1;
            ++advertSpins;
        }
    }
};

// The ladder as the player climbs it, paying each step as soon as the balances allow.
struct Ladder {
    const GameConfig& config;
    double coins = 0;
    std::array<double, kLevels> balls{};
    double sun = 0;
    std::int32_t level = 0;
    std::int32_t step = 0;

    // Steps the player can take on `level`: every row, but on the last level never the stage
    // that lights the last star.
    std::int32_t StagesOf(std::int32_t l) const {
        // Three stages for each card of the level, so 4 cards give 12; a negative card count gives
        // none.
        return 3 * std::max(0, config.ArcadeCardCount[static_cast<std::size_t>(l)]);
    }
    // BallCost1 must be met by the level's own kind, BallCost2 by whatever is left of all kinds
    // together. With 5 own balls and 4 others, costs of 3 and 6 can just be paid, as 9 - 3 = 6.
    bool Afford(const LevelUnlockCost& cost) const {
        const double all = std::accumulate(balls.begin(), balls.end(), 0.0);
        return coins >= cost.CoinCost && balls[static_cast<std::size_t>(level)] >= cost.BallCost1 &&
               all - cost.BallCost1 >= cost.BallCost2 && sun >= cost.SunCost;
    }
    // Call it after Afford has agreed, as nothing here stops a balance from going below zero.
    // BallCost2 is collected from kind 0 upwards, so the balls of levels still ahead go last. With
    // 5 balls of kind 0 and 4 of kind 1 on level 0, costs of 3 and 6 first leave 2 and 4, then
    // take both to zero.
    void Pay(const LevelUnlockCost& cost) {
        coins -= cost.CoinCost;
        balls[static_cast<std::size_t>(level)] -= cost.BallCost1;
        double owed = cost.BallCost2;
        for (double& held : balls) {
            const double taken = std::min(owed, held);
            held -= taken;
            owed -= taken;
        }
        sun -= cost.SunCost;
    }
    // Pays what can be paid; returns the levels finished (the last one: its last payable step).
    int Climb(SpinSupply& supply, std::array<LevelFigures, kLevels>& at, double sessionsPerDay) {
        int finished = 0;
        // Goes on until a step cannot be paid, so one spin may pay several steps and even finish
        // several levels, which then get the same figures.
        while (level < kLevels) {
            const auto& rows = config.levelUnlockCostData[static_cast<std::size_t>(level)];
            const auto count = static_cast<std::int32_t>(rows.size());
            const std::int32_t stages = StagesOf(level);
            // The last level stops one stage early: with 6 stages the rows 0 to 4 are paid, and at
            // step 5 the level counts as done.
            const bool lastBlocked = level == kLastLevel && stages >= 6 && step >= stages - 1;
            const bool complete = step >= count;
            if (!lastBlocked && !complete) {
                const LevelUnlockCost& cost = rows[static_cast<std::size_t>(step)];
                if (!Afford(cost)) {
                    return finished;
                }
                Pay(cost);
                // Rows below the stage count move the player one step on. The row at index
                // `stages` is the closing payment: once it is paid, control falls through to
                // finish the level.
                if (step < stages) {
                    ++step;
                    continue;
                }
            }
            LevelFigures& figures = at[static_cast<std::size_t>(level)];
            figures.Spins = static_cast<double>(supply.spins);
            figures.Sessions = static_cast<double>(supply.sessions);
            // Days are given with the part of the day played, the current session included: day 2
            // in session 3 of 4 gives 2.75.
            figures.Days = supply.day + static_cast<double>(supply.sessionToday) / sessionsPerDay;
            ++finished;
            if (level == kLastLevel) {
                // A level equal to kLevels marks the ladder as climbed and ends the loops in Run.
                // The last level pays no LevelReward.
                level = kLevels;
                return finished;
            }
            ++level;
            step = 0;
            // The reward goes straight into the stock, so it delays the next advert or session.
            supply.stock += config.LevelReward;
        }
        return finished;
    }
};

class Economy {
  public:
    // Keeps references into the tables, which must outlive this object.
    Economy(const GameTables& tables) : mTables(tables), mRewards(tables.Rewards) {}

    int SlotRow(std::int32_t level) const {
        return RewardRules::ChooseLevelRow(mRewards.SlotsLevelRate, mRewards.SlotsWeights.size(), level, -1,
                                           "slot");
    }
    int WheelRow(std::int32_t level) const {
        return RewardRules::ChooseLevelRow(mRewards.WheelLevelRate, mRewards.WheelWeights.size(), level, -1,
                                           "wheel");
    }

    // One spin as the game draws it.
    Gains Draw(std::int32_t level, std::int32_t spinUseTimes, std::int32_t& wheelUseTimes,
               std::int32_t& totalSun, RandomSource& random) const {
        // The two counters belong to one player and are raised below, so a caller simulating a
        // player must pass the same variables for the whole run.
        Gains gains;
        const SlotsResult line = RewardRules::DrawSlotsLine(
            mRewards, RowOf(mRewards.SlotsWeights, SlotRow(level)), spinUseTimes, random);
        // The line's value counts as coins just for codes that CoinsOf gives a coin amount; for
        // other codes it is dropped here.
        gains.Coins = CoinsOf(mRewards, line.RewardCode) == 0 ? 0 : line.RewardValue;
        if (line.RewardCode == CellCode::Canno) {
            static constexpr const char* kPlanes[] = {"small", "middle", "big"};
            for (std::int32_t shot = 0; shot < mTables.Config.CannonCountBase; ++shot) {
                gains.Coins += RewardRules::DrawPlaneValue(mRewards, kPlanes[random.Range(0, 2)], random);
            }
        } else if (line.RewardCode == CellCode::Wheel) {
            // Raised before the draws, so that the player's first game sees 1 and is the one that
            // gets a multiplier.
            ++wheelUseTimes;
            const std::int32_t kind = RewardRules::DrawWheelResult(
                mRewards, RowOf(mRewards.WheelWeights, WheelRow(level)), wheelUseTimes, totalSun, random);
            const std::int32_t multiplier =
                wheelUseTimes == 1 ? RewardRules::kAllMultiReward[static_cast<std::size_t>(
                                         RewardRules::DrawWheelMultiIndex(mRewards, wheelUseTimes, random))]
                                   : 1;
            if (kind == RewardRules::kSunKind) {
                gains.Sun = multiplier;
                // Counts prizes, not suns: a sun prize at x3 adds 3 to the gains but 1 to this
                // counter.
                ++totalSun;
            } else {
                gains.Balls[static_cast<std::size_t>(kind)] = multiplier;
            }
        } else if (line.RewardCode == CellCode::Box) {
            // Just the first box is opened. A prize that is neither coins nor spins adds nothing,
            // since no step of the ladder costs it.
            const RewardModel box = RewardRules::DrawBoxes(mRewards, false, random)[0];
            if (box.Type == RewardType::Coin) {
                gains.Coins += box.Count;
            } else if (box.Type == RewardType::Spin) {
                gains.Spins += box.Count;
            }
        }
        return gains;
    }

    // One spin's expected gains on `level` (past the scripted start and the first wheel game);
    // `sunPrizes` so far decides whether the wheel still pays suns (it stops near its limit).
    Gains Expected(std::int32_t level, double sunPrizes) const {
        Gains gains;
        const auto row = RowOf(mRewards.SlotsWeights, SlotRow(level));
        const double total = Sum(row);
        // A symbol can fill several columns, so its weights are added up: with weights 10, 30 and
        // 60 and the symbol in the first two columns, the chance is 0.4.
        const auto chance = [&](CellCode code) {
            double p = 0;
            for (std::size_t column = 0; column < row.size(); ++column) {
                p += RewardRules::SlotSymbol(static_cast<std::int32_t>(column)) == code ? row[column] / total
                                                                                        : 0;
            }
            // In a row of zeros the quotients above are 0/0, so the total decides and NaN does not
            // reach the gains.
            return total == 0 ? 0 : p;
        };
        for (CellCode code : {CellCode::Coin_1, CellCode::Coin_2, CellCode::Coin_3}) {
            gains.Coins += chance(code) * CoinsOf(mRewards, code);
        }
        // The plain mean of the plane values, as the kinds are equally likely: 100, 200 and 600
        // give 300. An empty table gives 0 because the divisor is at least 1.
        const double planes = std::accumulate(mRewards.CannonValue.begin(), mRewards.CannonValue.end(), 0.0) /
                              std::max<std::size_t>(1, mRewards.CannonValue.size());
        gains.Coins += chance(CellCode::Canno) * mTables.Config.CannonCountBase * planes;
        const double boxWeights = Sum(mRewards.BoxWeight);
        // Entry 0 is coins and entry 2 is spins. Entry 1 brings the ladder nothing, yet its weight
        // stays in the divisor. With weights 50, 25 and 25, a box chance of 0.02 and 10 spins in a
        // box, a spin brings 0.02 * 0.25 * 10 = 0.05 spins.
        if (boxWeights > 0 && mRewards.BoxValue.size() == 3 && mRewards.BoxWeight.size() == 3) {
            gains.Coins += chance(CellCode::Box) * mRewards.BoxWeight[0] / boxWeights * mRewards.BoxValue[0];
            gains.Spins += chance(CellCode::Box) * mRewards.BoxWeight[2] / boxWeights * mRewards.BoxValue[2];
        }
        const auto wheel = RowOf(mRewards.WheelWeights, WheelRow(level));
        const double wheelTotal = Sum(wheel);
        const double wheelChance = chance(CellCode::Wheel);
        // With a limit of 20, suns are paid until the flow has gathered 15 sun prizes.
        const bool sunsLeft = sunPrizes < static_cast<double>(mRewards.SpecialBallLimit) - 5;
        for (std::size_t column = 0; column < wheel.size() && wheelTotal > 0; ++column) {
            // Column 0 is the sun and columns 1 to 12 are the kinds 0 to 11. A game pays one ball
            // at x1, so the chance of a column is also its expected number of balls.
            const double balls = wheelChance * wheel[column] / wheelTotal;
            if (column == 0 && sunsLeft) {
                gains.Sun += balls;
            } else if (column == 0) {
                // Past the limit a sun prize becomes a kind drawn evenly.
                for (double& kind : gains.Balls) {
                    kind += balls / kLevels;
                }
            } else if (column <= static_cast<std::size_t>(kLevels)) {
                gains.Balls[column - 1] += balls;
            }
        }
        return gains;
    }

    // The scripted first spins' lines and the first wheel game's prize.
    const GameRewardManager& Rewards() const { return mRewards; }

  private:
    const GameTables& mTables;
    const GameRewardManager& mRewards;
};

void Add(Ladder& ladder, SpinSupply& supply, const Gains& gains) {
    ladder.coins += gains.Coins;
    for (int kind = 0; kind < kLevels; ++kind) {
        ladder.balls[static_cast<std::size_t>(kind)] += gains.Balls[static_cast<std::size_t>(kind)];
    }
    ladder.sun += gains.Sun;
    supply.stock += gains.Spins;
}

// Must run before Climb, which indexes both tables by level without checking their sizes.
void CheckLadder(const GameConfig& config) {
    if (config.levelUnlockCostData.size() < static_cast<std::size_t>(kLevels) ||
        config.ArcadeCardCount.size() < static_cast<std::size_t>(kLevels) + 1) {
        throw TableError("table \"level\" does not give twelve levels with their card counts");
    }
    for (int level = 0; level < kLevels; ++level) {
        // A level without rows would count as complete at step 0 and be finished for free, so it
        // is refused. The message numbers levels from 4001, so index 2 is reported as 4003.
        if (config.levelUnlockCostData[static_cast<std::size_t>(level)].empty()) {
            throw TableError("table \"level\": level " + std::to_string(4001 + level) + " has no cost row");
        }
    }
}

}  // namespace

LevelReport LevelSimulator::Run(const LevelPlayer& player) const {
    const GameConfig& config = mTables.Config;
    CheckLadder(config);
    LevelReport report;
    report.Player = player;
    // A full refill takes the spin limit times the seconds per spin; the floor of 1 keeps the
    // division below from dividing by zero.
    const double refillSeconds = std::max(1.0, static_cast<double>(config.RecoverLimit) * config.RecoverTime);
    // One session at the start of the day plus one for each full refill while awake. At 16 hours,
    // a limit of 50 and 360 seconds per spin, 57600 / 18000 = 3.2 gives 1 + 3 = 4 sessions.
    report.SessionsPerDay = 1 + static_cast<std::int32_t>(player.AwakeHours * 3600 / refillSeconds);
    report.SpinsPerSession = config.RecoverLimit;
    const double perDay = report.SessionsPerDay;
    const Economy economy(mTables);
    const GameRewardManager& rewards = economy.Rewards();

    // The mean flow: the scripted start as drawn (it is fixed), then expected gains per spin.
    {
        SpinSupply supply(config, report.SessionsPerDay, player.AdvertsPerDay);
        Ladder ladder{config};
        RandomSource unused{0};
        double wheelGames = 0;
        double sunPrizes = 0;
        bool firstWheelPaid = false;
        std::array<LevelFigures, kLevels>& at = report.Expected;
        // The day cap ends a ladder that stalls; levels not finished by then keep their zero
        // figures.
        while (ladder.level < kLevels && supply.day < kDayCap) {
            supply.Take();
            Gains gains;
            // Take has already counted the current spin, so the first spin is number 1 and the
            // last scripted one equals the table's size.
            if (static_cast<std::size_t>(supply.spins) <= rewards.OriginalSlots.size()) {
                // Draw raises this counter on a wheel line. Starting at 0 makes that game the
                // first, with its multiplier; starting at 2 makes it a later one. A value of 1
                // afterwards therefore means that the first game has just been played.
                std::int32_t wheelUseTimes = firstWheelPaid ? 2 : 0;
                std::int32_t sun = 0;
                gains = economy.Draw(ladder.level, static_cast<std::int32_t>(supply.spins), wheelUseTimes,
                                     sun, unused);
                firstWheelPaid = firstWheelPaid || wheelUseTimes == 1;
            } else {
                gains = economy.Expected(ladder.level, sunPrizes);
                sunPrizes += gains.Sun;
                // A wheel game pays one ball or sun at x1, so the expected balls and suns add up
                // to the chance of a game on this spin. At 0.25 a spin, one whole game has
                // gathered after 4 spins.
                const double wheelChance = std::accumulate(gains.Balls.begin(), gains.Balls.end(), gains.Sun);
                wheelGames += wheelChance;
                if (!firstWheelPaid && wheelGames >= 1) {
                    // Tables whose scripted start has no wheel line: the first wheel game's
                    // scripted prize, with the free ring's multiplier, joins the flow once one
                    // game's worth of chance has passed.
                    firstWheelPaid = true;
                    // The table counts wheel results from 1, the kinds here from 0. A result
                    // outside the known kinds adds nothing.
                    const std::int32_t kind = rewards.OriWheelResult - 1;
                    const double multiplier = rewards.OriWheelMulti;
                    if (kind == RewardRules::kSunKind) {
                        gains.Sun += multiplier;
                        sunPrizes += 1;
                    } else if (kind >= 0 && kind < kLevels) {
                        gains.Balls[static_cast<std::size_t>(kind)] += multiplier;
                    }
                }
            }
            Add(ladder, supply, gains);
            ladder.Climb(supply, at, perDay);
        }
    }

    // The runs share one source and draw from it in turn, so a player's luck depends on the seed
    // and on the runs before.
    RandomSource random{player.Seed};
    std::array<int, kLevels> reached{};
    double adverts = 0, days = 0, spins = 0, advertSpins = 0, coins = 0, advertCoins = 0;
    for (std::int32_t run = 0; run < player.Runs; ++run) {
        SpinSupply supply(config, report.SessionsPerDay, player.AdvertsPerDay);
        Ladder ladder{config};
        std::array<LevelFigures, kLevels> at{};
        std::int32_t wheelUseTimes = 0;
        std::int32_t totalSun = 0;
        while (ladder.level < kLevels && supply.day < kDayCap) {
            supply.Take();
            // The supply counts in 64 bits while Draw takes 32, so the count is held at the
            // largest value instead of wrapping.
            const auto spinUseTimes =
                static_cast<std::int32_t>(std::min<std::int64_t>(supply.spins, INT32_MAX));
            const Gains gains = economy.Draw(ladder.level, spinUseTimes, wheelUseTimes, totalSun, random);
            // Counts coins as they are won, before Climb spends them. lastFromAdvert describes the
            // spin just taken, so it must be read before the next Take.
            coins += gains.Coins;
            advertCoins += supply.lastFromAdvert ? gains.Coins : 0;
            Add(ladder, supply, gains);
            ladder.Climb(supply, at, perDay);
        }
        adverts += static_cast<double>(supply.advertsWatched);
        // Days count from 0, so a run that ends on day 4 has touched 5 calendar days.
        days += supply.day + 1;
        spins += static_cast<double>(supply.spins);
        advertSpins += static_cast<double>(supply.advertSpins);
        for (int level = 0; level < kLevels; ++level) {
            // ladder.level equals the number of levels finished, so a run stopped by the day cap
            // adds to those levels and leaves the later ones alone.
            if (level < ladder.level) {
                ++reached[static_cast<std::size_t>(level)];
                LevelFigures& sum = report.Simulated[static_cast<std::size_t>(level)];
                sum.Spins += at[static_cast<std::size_t>(level)].Spins;
                sum.Sessions += at[static_cast<std::size_t>(level)].Sessions;
                sum.Days += at[static_cast<std::size_t>(level)].Days;
            }
        }
    }
    // Ratios of the totals, not means of the players' own ratios: 10 adverts in 2 days and 30 in 8
    // days give 40 / 10 = 4 a day.
    report.AdvertsWatchedPerDay = days > 0 ? adverts / days : 0;
    report.AdvertSpinShare = spins > 0 ? advertSpins / spins : 0;
    report.AdvertCoinShare = coins > 0 ? advertCoins / coins : 0;
    for (int level = 0; level < kLevels; ++level) {
        const auto i = static_cast<std::size_t>(level);
        // The means cover just the runs that finished the level. If 150 of 200 did, Reached is
        // 0.75 and the sums are divided by 150, so read the two together.
        const double n = reached[i];
        report.Reached[i] = player.Runs == 0 ? 0 : n / player.Runs;
        if (n > 0) {
            report.Simulated[i].Spins /= n;
            report.Simulated[i].Sessions /= n;
            report.Simulated[i].Days /= n;
        }
    }
    return report;
}

}  // namespace lumbra
