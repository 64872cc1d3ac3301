#pragma once

#include "game/lotto/LottoPorts.h"

namespace lumbra {

// The lotto without a service (a world that was given no client): nothing is listed, no number is
// issued, nobody is bound, so the panel offers its login view and sells nothing.
class NoLottoClient : public ILottoClient {
  public:
    engine::Task<std::vector<LottoActivity>> GetUserLotteryActivities() override;
    engine::Task<LottoNumbers> GetUserLotteryNumbers() override;
    engine::Task<std::string> GetLotteryNumber(std::string name, std::string obtainingMethod) override;
    engine::Task<std::vector<LottoWin>> GetUserLotteryWinList() override;
    engine::Task<bool> IsBound(std::string thirdPartyType) override;
};

}  // namespace lumbra
