#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "game/data/ShowType.h"

namespace lumbra {

class SlotsPanel;

// Drives one spin from the "Spin" button to the payout: pays the spin, draws the line, lets the
// reels run and land, shows the win and pays it or opens its bonus game.
class SlotsManager : public engine::Behaviour {
  public:
    static constexpr double kGrowSeconds = 0.5;
    static constexpr double kShrinkSeconds = 0.4;
    static constexpr float kGrowScale = 1.3f;
    static constexpr double kPayoutDelay = 0.9;
    static constexpr double kCoinDelay = 1.0;
    static constexpr double kIdleDelay = 0.5;

    using engine::Behaviour::Behaviour;
    ~SlotsManager() override;

    // The machine of the running scene, or nullptr.
    static SlotsManager* Instance();
    // A spin is in progress; the main screen's navigation does nothing meanwhile.
    static inline bool IsRunning = false;

    int reelStopCount = 0;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    void StartSpin();
    void OnReelStop();
    void GetSlotsReward();

  private:
    // No spins left: the offer of more spins, or, while the game has no offer screen, a toast that
    // says when the next spin comes.
    void OfferMoreSpins();
    // Coins drawn for this spin and not yet added: added when the counter rolls, or at once if
    // the game ends or the next spin starts first, so a won prize is never lost.
    void PayPendingCoins(ShowType show);

    SlotsPanel* mPanel = nullptr;
    std::int32_t mPendingCoins = 0;
    // The timed credit of mPendingCoins, 0 when none is due.
    engine::InvokeId mCoinCredit = 0;
};

}  // namespace lumbra
