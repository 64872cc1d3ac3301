#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/WorldSubsystem.h"
#include "game/services/PrizePorts.h"

namespace engine {
class World;
}

namespace lumbra {

// The player's fetched wins while the win and payout screens walk through them. The lotto logic
// hands them over with ShowWins; each confirmed payout moves on (CheckNextWinData) until every
// win has been on show, then the lotto logic settles them all at once. A win never confirmed is
// never settled, so the next start fetches it again.
class LottoWins : public engine::WorldSubsystem {
  public:
    using Settle = std::function<void(const std::vector<LottoWinner>& wins)>;

    explicit LottoWins(engine::World&) {}

    // Shows the first win on the win panel; with no win there is nothing to show or settle.
    void ShowWins(std::vector<LottoWinner> wins, Settle settle);
    // After a confirmed payout: the next win on the win panel, or, after the last, the settlement.
    void CheckNextWinData();

    const std::vector<LottoWinner>& LottoData() const { return mWins; }
    std::int32_t LottoIndex() const { return mIndex; }
    // The win on show; null when none is.
    const LottoWinner* Current() const;

  private:
    std::vector<LottoWinner> mWins;
    std::int32_t mIndex = 0;
    Settle mSettle;
};

}  // namespace lumbra
