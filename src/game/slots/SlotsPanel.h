#pragma once

#include <array>
#include <vector>

#include "game/reward/RewardTypes.h"
#include "game/ui/UIPanelBase.h"

namespace engine {
class Button;
}

namespace lumbra {

class Reel;
class SlotsFeel;

// The slot machine's screen: three reels under "Reels" and the "Spin" and "Stop" buttons. It
// animates a spin that SlotsManager has paid for and drawn.
class SlotsPanel : public UIPanelBase {
  public:
    using UIPanelBase::UIPanelBase;

    std::string PanelName() const override { return "SlotsPanel"; }
    GamePanel PanelType() const override { return GamePanel::SlotsPanel; }

    static constexpr double kStopShownAfter = 0.8;
    // Each reel but the last lands this much sooner than the one after it (on top of the start
    // interval), by a shorter decelerate phase; the last reel keeps the full run.
    static constexpr double kLandingStagger = 0.2;
    // What the reels show before the first spin, per reel top to bottom (the middle cell is on the
    // pay line): a mixed line that pays nothing, so the idle machine never looks like a win.
    static constexpr std::array<std::array<CellCode, 3>, 3> kRestingCells{{
        {CellCode::Wheel, CellCode::Coin_1, CellCode::Box},
        {CellCode::Ticket, CellCode::NoReward, CellCode::Coin_2},
        {CellCode::Canno, CellCode::Coin_3, CellCode::Spin},
    }};
    float runInterval = 0.05f;
    float stopInterval = 0.1f;

    const std::vector<Reel*>& Reels() const { return reels; }
    // The win banner, lit pay line and out-of-spins look; nullptr when its template is missing.
    SlotsFeel* Feel() const { return mFeel; }

    // Starts the reels one after another; "Stop" replaces "Spin" 0.8 s in.
    void StartSpin();
    // "Stop" pressed: the reels stop early one after another.
    void StopSpin();
    // The spin is over: "Spin" is back and clickable.
    void EndSpin();
    void SetSpinEnable(bool enable);
    void SetStopEnable(bool enable);

  protected:
    void OnAwake() override;
    void InitEventListener() override;

  private:
    std::vector<Reel*> reels;
    engine::Button* spin = nullptr;
    engine::Button* stop = nullptr;
    SlotsFeel* mFeel = nullptr;
};

}  // namespace lumbra
