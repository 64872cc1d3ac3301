#pragma once

#include <array>

#include "engine/core/Behaviour.h"
#include "game/reward/RewardTypes.h"

namespace lumbra {

class RandomSource;

// One symbol place on a reel: it shows exactly one of its symbol children, chosen by its code.
class Cell : public engine::Behaviour {
  public:
    static constexpr std::array<CellCode, 6> allCodes{CellCode::Coin_1, CellCode::Coin_2, CellCode::Coin_3,
                                                      CellCode::Canno,  CellCode::Wheel,  CellCode::Box};
    // By code; "None" is the NoReward picture.
    static constexpr std::array<const char*, 9> kSymbolChildren{
        "SmallCoin", "MiddleCoin", "BigCoin", "Ticket", "Canno", "Wheel", "Box", "Spin", "None"};

    using engine::Behaviour::Behaviour;

    CellCode code = CellCode::Coin_1;
    int CellId = 0;

    void Awake() override;
    void SetCode(CellCode value);
    // A filler symbol for a cell passing by.
    void SetRandomCode(RandomSource& random);

  private:
    std::array<engine::GameObject*, kSymbolChildren.size()> mSymbols{};
};

}  // namespace lumbra
