#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/config/GameTables.h"

namespace lumbra {

// How the simulated player plays: every spin the game gives, in sessions that start whenever the
// spin stock has refilled, watching rewarded adverts for spins while the day's allowance lasts.
struct LevelPlayer {
    double AwakeHours = 16;
    std::int32_t AdvertsPerDay = 60;  // the game's daily allowance
    std::int32_t Runs = 200;          // simulated players
    std::uint64_t Seed = 1;
};

// One level's figures: spins played, sessions and days from a new player's start until the level
// was finished (for the last level, until its last payable step; it is never finished).
struct LevelFigures {
    double Spins = 0;
    double Sessions = 0;
    double Days = 0;
};

struct LevelReport {
    LevelPlayer Player;
    std::int32_t SessionsPerDay = 0;
    std::int32_t SpinsPerSession = 0;  // recovered spins that wait at the start of a session
    // Expected figures of the mean flow: every draw replaced by its expected value, the way the
    // law of large numbers sees a long ladder; exact for that flow, a close guide for the mean.
    std::array<LevelFigures, 12> Expected{};
    // The same player simulated with the game's own draws, averaged over the runs.
    std::array<LevelFigures, 12> Simulated{};
    // Share of runs that reached each level's end within the cap.
    std::array<double, 12> Reached{};
    // Over every simulated player's whole run: rewarded adverts watched per calendar day played, and the
    // share of all spins and of all coins that came from spins those adverts gave.
    double AdvertsWatchedPerDay = 0;
    double AdvertSpinShare = 0;
    double AdvertCoinShare = 0;
};

// The time the zodiac ladder takes. The economy in it is the slot machine's coin lines, the
// wheel's balls (its first game's free ring multiplier, later games x1 since the adverts go on
// spins), the cannon (every bullet downs a plane, the three kinds alike) and one lucky box a box
// game; each step is paid as soon as it can be, as the game's hint invites.
class LevelSimulator {
  public:
    explicit LevelSimulator(const GameTables& tables) : mTables(tables) {}

    // Throws RewardTableError or TableError when the tables cannot serve a draw or a level.
    LevelReport Run(const LevelPlayer& player) const;

  private:
    const GameTables& mTables;
};

}  // namespace lumbra
