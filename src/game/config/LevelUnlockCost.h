#pragma once

#include <cstdint>

namespace lumbra {

// The price of one paid step of a level.
struct LevelUnlockCost {
    std::int32_t CoinCost = 0;
    std::int32_t BallCost1 = 0;  // balls of the level's own kind
    std::int32_t BallCost2 = 0;  // balls of any kind
    std::int32_t SunCost = 0;

    bool operator==(const LevelUnlockCost&) const = default;
};

}  // namespace lumbra
