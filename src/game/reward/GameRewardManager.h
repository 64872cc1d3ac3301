#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/reward/RewardTypes.h"

namespace lumbra {

// The prize tables of the slot machine, cannon, lucky boxes and wheel, as the configuration loader
// fills them, and the draws that decide every prize before its animation runs. The draws read the
// player state (GameData) and use the game's one random source (bound through the player state's
// ports), so a whole session replays from its seed. The rules themselves are in RewardRules.
class GameRewardManager {
  public:
    static GameRewardManager& Instance();

    std::int32_t SmallCoinValue = 500;
    std::int32_t MiddleCoinValue = 1000;
    std::int32_t BigCoinValue = 2000;
    std::vector<std::vector<std::int32_t>> SlotsWeights;
    std::vector<std::int32_t> SlotsLevelRate;
    std::vector<std::int32_t> OriginalSlots;
    std::int32_t SpecialBallLimit = 100;
    std::vector<std::int32_t> CannonValue{1000, 5000, 10000};
    std::vector<std::int32_t> CannonFloatingValue{100, 200, 150};
    std::vector<std::int32_t> BoxWeight;
    std::vector<std::int32_t> BoxValue;
    std::vector<std::int32_t> BoxFloating;
    std::vector<std::int32_t> WheelLevelRate;
    std::vector<std::vector<std::int32_t>> WheelWeights;
    std::vector<std::int32_t> WheelMuiltiWeight;
    std::int32_t OriWheelResult = 0;
    std::int32_t OriWheelMulti = 0;

    // The weight rows in effect; they change only when a draw runs.
    std::vector<std::int32_t> SlotsWeight;
    std::vector<std::int32_t> WheelWeight;
    // The last results, read by the screens.
    lumbra::SlotsResult SlotsResult;
    std::int32_t WheelResult = 0;
    std::int32_t WheelMultiReward = 0;
    std::int32_t CannoResult = 0;
    RewardModel BoxResult;
    RewardModel BoxResult1;
    RewardModel BoxResult2;

    // Each draw decides its whole result or throws RewardTableError naming the table, leaving the
    // results as they were.
    void GetSlotsResult();
    void GetWheelResult();
    void GetWheelMultiReward();
    std::int32_t GetWheelMultiRewardValue() const;
    void GetBoxResult();
    std::int32_t GetCannoResult(std::string_view type);
    // Throws exactly when GetSlotsResult would for the current level, so that a spin is not paid
    // for a draw that cannot run.
    void CheckSlotsTables() const;

  private:
    int mSlotsRow = -1;  // index of SlotsWeight in SlotsWeights, -1 before the first choice
    int mWheelRow = -1;
};

}  // namespace lumbra
