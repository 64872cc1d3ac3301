#pragma once

#include <cstdint>
#include <string>

#include "game/ui/UIPanelBase.h"

namespace engine {
class SkeletonAnimation;
}

namespace lumbra {

// Congratulates the player on the win on show (LottoManager's): the prize in dollars, the lotto
// period, and the cash-out into the payout panel. "Later" puts it away unpaid: nothing is settled,
// so the win comes back at the next start (without it a player whose payout cannot reach the
// service would have no way back to the game).
class WinPanel : public UIPanelBase {
  public:
    // From this prize on (cents) the payout goes to a PayPal account, below it to an Amazon address.
    static constexpr std::int64_t payPalFrom = 500;

    using UIPanelBase::UIPanelBase;

    std::string PanelName() const override { return "WinPanel"; }
    GamePanel PanelType() const override { return GamePanel::WinPanel; }
    bool PlayShowEffect() const override { return true; }
    bool NeedShowMask() const override { return true; }

    void Show() override;
    // The payout panel has sent the account: the win panel goes.
    void ConfirmAddressComplete();

    std::int64_t value = 0;

  protected:
    void OnAwake() override;
    void InitEventListener() override;

  private:
    void Reveal();

    engine::GameObject* mTime = nullptr;
    engine::GameObject* mMessage = nullptr;
    engine::GameObject* mCashOut = nullptr;
    engine::GameObject* mLater = nullptr;
    engine::GameObject* mPayPal = nullptr;
    engine::GameObject* mAmazon = nullptr;
    engine::SkeletonAnimation* mBackground = nullptr;
    std::uint64_t mStartListener = 0;
};

}  // namespace lumbra
