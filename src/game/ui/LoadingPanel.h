#pragma once

#include <array>
#include <cstdint>

#include "game/services/ShellPorts.h"
#include "game/ui/UIPanelBase.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace lumbra {

// The loading screen: its bar runs to 90 %, waits there until the tables and the player state are
// ready (and holds short of its end while the backend still decodes pictures), then runs to the
// end at double pace and starts the game. While the bar waits, the line
// under it ("Status") says what the service session is waiting for. Above the bar "Percent" shows
// how far it is; at the bottom "Tip" shows a hint about the game, a new one every few seconds.
class LoadingPanel : public UIPanelBase {
  public:
    using UIPanelBase::UIPanelBase;

    std::string PanelName() const override { return "LoadingPanel"; }
    GamePanel PanelType() const override { return GamePanel::LoadingPanel; }

    engine::Image* LoadingBar = nullptr;
    engine::Text* StatusText = nullptr;
    engine::Text* PercentText = nullptr;
    engine::Text* TipText = nullptr;
    static constexpr double kTipSeconds = 3.0;
    static constexpr std::array<const char*, 4> kTips{
        "Tip: three cannons, wheels or boxes open a bonus",
        "Tip: spins come back, also while the game is shut",
        "Tip: every finished zodiac level pays extra spins",
        "Tip: tickets buy entries to the daily lotto",
    };
    float TotalStep = 10000;
    std::int32_t CurrentStep = 0;

    std::int32_t GetLoadingStep();
    // True once the bar has reached the end and the game was started.
    bool Finished() const { return mFinished; }

    // The line shown for a wait; empty for none.
    static std::string WaitText(const SessionWait& wait);

  protected:
    void OnAwake() override;
    void OnStart() override;
    void OnUpdate() override;

  private:
    engine::Routine Run();
    engine::Routine RotateTips();
    void ShowPercent();
    int mShownPercent = -1;
    void ShowWait(const SessionWait& wait);
    bool mFinished = false;
    SessionWait mShownWait;
};

}  // namespace lumbra
