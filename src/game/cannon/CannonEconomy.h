#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "game/reward/GameRewardManager.h"

namespace lumbra {

// Coins per cannon game, for a perfect player (every ball downs a big plane) and for the built-in
// player, exact where the tables allow it and simulated beside it. The cannon table does not change
// with the level, so the figures hold for every level row. Only the first volley is counted: the
// advert volley needs a video, which the game cannot show yet.
struct CannonEconomy {
    std::int32_t Bullets = 0;
    int Games = 0;
    // Mean value of one plane by size (small, middle, big): exact over every roll of its spread,
    // and as drawn in the games played.
    std::array<double, 3> ExactPlaneValue{};
    double PerfectExact = 0;
    double PerfectSimulated = 0;
    // The built-in player, playing the real screen on the virtual clock.
    std::array<std::int64_t, 3> Hits{};
    std::int64_t Shots = 0;
    double AutoHitRate = 0;
    double AutoSimulated = 0;
    // Coins per game at the measured hit rate and size mix, with the exact plane values.
    double AutoAtExactValues = 0;
};

// The mean of a spread amount over every roll; throws RewardTableError like the draw.
double ExactSpreadMean(std::int32_t input, std::int32_t floating);

// Plays `games` cannon games of the real screen headless, with the built-in player's aim, on the
// tables given and the assets under `assets`, drawing from `seed`. Throws RewardTableError when the
// cannon table cannot serve a draw.
CannonEconomy MeasureCannonEconomy(const GameRewardManager& tables, std::int32_t bullets, int games,
                                   std::uint64_t seed, const std::filesystem::path& assets);

std::string CannonEconomyText(const CannonEconomy& economy);
nlohmann::json CannonEconomyJson(const CannonEconomy& economy);

}  // namespace lumbra
