#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace lumbra {

class GameRewardManager;

// One wheel figure, exact from the tables and simulated with the game's own draws.
struct WheelFigure {
    double Simulated = 0;
    double Exact = 0;
    double Tolerance = 0;  // five standard errors of the simulated figure

    bool Agrees() const;
};

// What one wheel weight row pays per wheel game after the first (the first is scripted).
struct WheelRowOdds {
    int Row = 0;                       // index into the wheel weight rows
    std::vector<std::int32_t> Levels;  // the level indices (0-11) that draw from it
    WheelFigure SunShare;              // games paying sun balls, before the sun cap applies
    // Balls per game when the ring is spun (an advert); a game closed without one pays exactly 1.
    WheelFigure BallsWithRing;
    // The share of each multiplier 1-5 when the ring is spun (the same for every row).
    std::array<WheelFigure, 5> MultiplierShare;
};

// Every wheel weight row, `games` simulated games each from `seed`. Throws RewardTableError when
// the tables cannot serve a wheel draw.
std::vector<WheelRowOdds> WheelOddsByRow(const GameRewardManager& tables, std::int64_t games,
                                         std::uint64_t seed);

}  // namespace lumbra
