#pragma once

#include <vector>

#include "engine/async/Task.h"
#include "game/services/PrizePorts.h"
#include "game/services/ShellPorts.h"

namespace QuorexCloud {
class Quorex;
}

namespace lumbra {

// The lotto's prize, binding and marquee calls over the process's service session. The calls in
// flight belong to this object: it goes before the world, and its answers go with it.
class QuorexPrizes : public IPrizeService, public IAccountBinding, public IMarqueeService {
  public:
    explicit QuorexPrizes(QuorexCloud::Quorex& quorex) : mQuorex(quorex) {}

    void FillLotteryPaypal(const std::string& activityId, const std::string& paypal,
                           std::function<void(bool)> done) override;
    void GetLotteryWinners(const std::string& beginId,
                           std::function<void(std::vector<LottoWin>)> done) override;
    void ThirdPartyBind(const ThirdPartyIdentity& identity, std::function<void(bool)> done) override;
    void FetchMarquee(const Done& done) override;

  private:
    void Keep(engine::Task<void> call);

    QuorexCloud::Quorex& mQuorex;
    std::vector<engine::Task<void>> mCalls;
};

}  // namespace lumbra
