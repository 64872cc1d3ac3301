#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/config/GameTables.h"

namespace lumbra {

// The figures a designer looks at when tuning the tables, per zodiac level (index 0-11): what the
// slot machine pays per spin and how widely, which bonus line a spin lands on, how many days a
// player takes to finish each level, and how many lotto tickets a day of play brings in.
struct EconomyPlotData {
    std::int64_t SpinsPerLevel = 0;
    std::array<std::string, 12> LevelNames{};
    std::array<double, 12> CoinsPerSpin{};
    std::array<double, 12> CoinsPerSpinSpread{};
    // Per line (Coin_1, Coin_2, Coin_3, Canno, Wheel, Box, NoReward): its share of the spins.
    std::vector<std::string> LineNames;
    std::vector<std::array<double, 12>> LineShares;
    std::array<double, 12> ExpectedDaysToFinish{};
    std::array<double, 12> SimulatedDaysToFinish{};
    // Tickets from the lucky boxes per spin, times the spins a day the simulated players played
    // while on that level.
    std::array<double, 12> TicketsPerDay{};
};

struct EconomyPlotOptions {
    std::int64_t SpinsPerLevel = 200'000;
    std::int32_t Players = 50;
    std::uint64_t Seed = 1;
};

// Throws RewardTableError or TableError when the tables cannot serve a draw or a level.
EconomyPlotData MeasureEconomyPlots(const GameTables& tables, const EconomyPlotOptions& options);

// One JSON object of series (the console's charts draw it as it is).
std::string EconomyPlotJson(const EconomyPlotData& data);

}  // namespace lumbra
