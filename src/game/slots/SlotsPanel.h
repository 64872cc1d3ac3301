#pragma once

#include <vector>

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
