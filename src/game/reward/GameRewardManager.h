#pragma once

#include <cstdint>
#include <vector>

namespace lumbra {

// The prize tables of the slot machine, cannon, lucky boxes and wheel, as the configuration loader
// fills them. The draws that read them belong with the mini-games.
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
};

}  // namespace lumbra
