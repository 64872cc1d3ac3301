#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/reward/GameRewardManager.h"
#include "game/reward/RewardTypes.h"

namespace lumbra {

// What both simulators read from the reward tables the same way.

// Row `index` of a weight table, or no row for a negative index (the row a level does not use).
std::span<const std::int32_t> RowOf(const std::vector<std::vector<std::int32_t>>& rows, int index);

// The coins a coin line pays; nothing for any other line.
double CoinsOf(const GameRewardManager& tables, CellCode code);

}  // namespace lumbra
