/*
 * Small lookups into reward tables: one weight row, or a cell code's coin value.
 */
#include "game/sim/SimRows.h"

namespace lumbra {

std::span<const std::int32_t> RowOf(const std::vector<std::vector<std::int32_t>>& rows, int index) {
    // A non-negative index must be below rows.size(), and `rows` must outlive the span, which only
    // views it.
    return index < 0 ? std::span<const std::int32_t>{}
                     : std::span<const std::int32_t>(rows[static_cast<std::size_t>(index)]);
}

double CoinsOf(const GameRewardManager& tables, CellCode code) {
    switch (code) {
        case CellCode::Coin_1:
            return tables.SmallCoinValue;
        case CellCode::Coin_2:
            return tables.MiddleCoinValue;
        case CellCode::Coin_3:
            return tables.BigCoinValue;
        default:
            return 0;
    }
}

}  // namespace lumbra
