#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/reward/RewardTypes.h"

namespace lumbra {

class GameRewardManager;
struct BoxKindLine;

// What one lucky box holds, by kind (coins, tickets, spins), exactly as the box table decides it
// for a player who is not organic: how often a box is of that kind, and how much of it a box
// holds on average (counting the boxes of other kinds as 0) with its second moment.
struct BoxKindOdds {
    double Share = 0;
    double CountPerBox = 0;
    double CountSquaredPerBox = 0;
};
// Coin, Ticket, Spin. Throws RewardTableError when the table cannot serve the draw.
std::array<BoxKindOdds, 3> ExactBoxOdds(const GameRewardManager& tables);

// The boxes a simulation drew.
class BoxPrizeTally {
  public:
    void Add(const RewardModel& prize);
    std::int64_t Boxes() const { return mBoxes; }

  private:
    friend std::vector<BoxKindLine> BoxMixFigures(const GameRewardManager& tables,
                                                  const BoxPrizeTally& tally);

    std::int64_t mBoxes = 0;
    std::array<std::int64_t, 3> mHits{};
    std::array<double, 3> mCounts{};
};

// The prize mix of the simulated boxes beside the exact one, one line per kind; the tolerance is
// five standard errors over the boxes drawn.
std::vector<BoxKindLine> BoxMixFigures(const GameRewardManager& tables, const BoxPrizeTally& tally);

}  // namespace lumbra
