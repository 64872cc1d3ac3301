#pragma once

#include <cstdint>
#include <vector>

#include "game/config/LevelUnlockCost.h"

namespace lumbra {

// The general settings of the game, from the "config" and "level" tables. The values here are the
// built-in defaults that hold until the tables are applied.
struct GameConfig {
    std::int32_t StartSpin = 20;
    std::int32_t RecoverTime = 300;
    std::int32_t RecoverLimit = 20;
    std::int32_t RecoverCount = 20;
    std::int32_t DailyLottoCost = 50;
    std::int32_t WeekLottoCost = 200;
    std::int32_t LevelReward = 10;
    std::int32_t CannonCountBase = 5;
    std::int32_t ADCannonCount = 5;
    std::int32_t InsertAdCD = 20;
    std::int32_t AdLimit = 60;
    std::int32_t DailyLottoReward = 500;
    std::int32_t DailyLottoWinner = 10;
    std::int32_t WeekLottoReward = 5000;
    std::int32_t WeekLottoWinner = 2;
    std::vector<std::int32_t> ArcadeCardCount{1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    std::vector<std::vector<LevelUnlockCost>> levelUnlockCostData;
};

}  // namespace lumbra
