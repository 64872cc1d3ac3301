#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "game/reward/RewardTypes.h"

namespace lumbra {

class GameRewardManager;
class RandomSource;

// The prize rules over a set of tables, apart from the player state they read, so that the game,
// the economy simulator and the benchmarks run the very same draws. Each draw either returns its
// whole result or throws RewardTableError (naming the table) before anything is decided.
namespace RewardRules {

// Level ids in the tables count from this one (level index 0).
inline constexpr std::int32_t kFirstLevelId = 4001;
inline constexpr std::int32_t kSunKind = 12;
inline constexpr std::array<std::int32_t, 5> kAllMultiReward{1, 4, 3, 2, 5};
inline constexpr std::array<RewardType, 3> kAllBoxReward{RewardType::Coin, RewardType::Ticket,
                                                         RewardType::Spin};
inline constexpr std::array<CellCode, 6> kLineSymbols{CellCode::Coin_1, CellCode::Coin_2, CellCode::Coin_3,
                                                      CellCode::Canno,  CellCode::Wheel,  CellCode::Box};

// The weight column (or scripted start entry) to symbol mapping of the slot table.
CellCode SlotSymbol(std::int32_t column);

// The index of the weight row in effect for a level: the first level-rate entry e with
// e - 4001 >= level, or `current` (-1: none chosen yet) when no entry qualifies. Throws when the
// qualifying entry has no weight row of its own.
int ChooseLevelRow(std::span<const std::int32_t> levelRate, std::size_t rowCount, std::int32_t level,
                   int current, std::string_view table);

// One spin's line from the row in effect. `spinUseTimes` already counts this spin, so the first
// spins of a new player follow the scripted start.
SlotsResult DrawSlotsLine(const GameRewardManager& tables, std::span<const std::int32_t> row,
                          std::int32_t spinUseTimes, RandomSource& random);

// The wheel's prize (zodiac kind 0-11, or 12 for the sun). `wheelUseTimes` counts this game.
std::int32_t DrawWheelResult(const GameRewardManager& tables, std::span<const std::int32_t> row,
                             std::int32_t wheelUseTimes, std::int32_t totalSunCount, RandomSource& random);

// The multiplier index into kAllMultiReward.
std::int32_t DrawWheelMultiIndex(const GameRewardManager& tables, std::int32_t wheelUseTimes,
                                 RandomSource& random);

// The three lucky boxes; an organic player never gets tickets.
std::array<RewardModel, 3> DrawBoxes(const GameRewardManager& tables, bool isOrganicUser,
                                     RandomSource& random);

// The coins of a downed plane: "middle", "big", or anything else for a small one.
std::int32_t DrawPlaneValue(const GameRewardManager& tables, std::string_view type, RandomSource& random);

}  // namespace RewardRules
}  // namespace lumbra
