#pragma once

#include "game/lotto/LottoPorts.h"

namespace QuorexCloud {
class Quorex;
}

namespace lumbra {

// The lotto's calls on the service client's session, with its records turned into the game's.
class QuorexLottoClient : public ILottoClient {
  public:
    explicit QuorexLottoClient(QuorexCloud::Quorex& quorex) : mQuorex(quorex) {}

    engine::Task<std::vector<LottoActivity>> GetUserLotteryActivities() override;
    engine::Task<LottoNumbers> GetUserLotteryNumbers() override;
    engine::Task<std::string> GetLotteryNumber(std::string name, std::string obtainingMethod) override;
    engine::Task<std::vector<LottoWin>> GetUserLotteryWinList() override;
    engine::Task<bool> IsBound(std::string thirdPartyType) override;
    std::string AccountId() const override;
    std::string DeviceId() const override;

  private:
    QuorexCloud::Quorex& mQuorex;
};

}  // namespace lumbra
