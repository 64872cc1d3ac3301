#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/reward/GameRewardManager.h"
#include "game/reward/RewardTypes.h"
#include "game/wheel/WheelOdds.h"

namespace lumbra {

struct SimOptions {
    std::int64_t Spins = 1'000'000;
    std::uint64_t Seed = 1;
    std::int32_t Level = 0;  // level index 0-11: picks the slot and wheel rows in effect
};

// One figure as simulated, and as computed from the weights where that is possible. The tolerance
// is five standard errors of the simulated figure, so an honest run lies outside it about once in
// two million.
struct SimFigure {
    double Simulated = 0;
    bool HasExact = false;
    double Exact = 0;
    double Tolerance = 0;
    // For a spins-per-game figure whose game never came up: how likely that was. A short run
    // that plausibly saw no such game does not disagree with the exact figure.
    double ChanceOfNone = 0;

    bool Agrees() const;
};

struct SymbolLine {
    CellCode Code = CellCode::NoReward;
    std::int64_t Hits = 0;
    SimFigure Rate;
};

// One kind of lucky-box prize: the share of boxes that hold it and how much of it a box holds
// on average (boxes of other kinds counting 0).
struct BoxKindLine {
    RewardType Type = RewardType::Coin;
    SimFigure Share;
    SimFigure CountPerBox;
};

struct ScriptedSpin {
    std::int32_t Spin = 0;  // 1-based
    CellCode Code = CellCode::NoReward;
};

struct SimReport {
    SimOptions Options;
    int SlotRow = -1;  // the weight row in effect (-1: none qualifies, the empty row)
    int WheelRow = -1;
    std::int64_t DrawnSpins = 0;  // spins after the scripted start, the ones the figures describe
    SimFigure CoinsPerSpin;
    SimFigure CoinsPerSpinSpread;   // standard deviation
    std::vector<SymbolLine> Lines;  // Coin_1, Coin_2, Coin_3, Canno, Wheel, Box, NoReward
    SimFigure SpinsPerCannon;
    SimFigure SpinsPerWheel;
    SimFigure SpinsPerBox;
    std::vector<ScriptedSpin> ScriptedStart;
    std::int32_t FirstWheelKind = -1;  // -1: no wheel game came up
    std::int32_t FirstWheelMultiplier = 1;
    // The prize mix of the lucky boxes (Coin, Ticket, Spin), over every box of every box game;
    // the simulated side means nothing when no box was drawn.
    std::int64_t BoxesDrawn = 0;
    std::vector<BoxKindLine> BoxMix;
    // Share of wheel games (after the first) that pay sun balls.
    double WheelSunShare = 0;
    // Per wheel weight row: balls per wheel game and the multiplier mix, exact and simulated.
    std::vector<WheelRowOdds> WheelRows;
    std::int64_t WheelGamesPerRow = 0;

    // False when every spin played was the scripted start: there are no draws to set against
    // the exact figures, which is not a disagreement.
    bool Compared() const { return DrawnSpins > 0; }
    // Only meaningful when Compared().
    bool AllAgree() const;
};

// Plays the reward rules for a new player: spin after spin from the row of one level, every
// bonus line opening its game's draw, exactly as the game draws them.
class EconomySimulator {
  public:
    using Progress = std::function<void(std::int64_t done, std::int64_t total)>;

    explicit EconomySimulator(const GameRewardManager& tables) : mTables(tables) {}

    // Throws RewardTableError when the tables cannot serve a draw.
    SimReport Run(const SimOptions& options, const Progress& progress = {}) const;

  private:
    const GameRewardManager& mTables;
};

}  // namespace lumbra
