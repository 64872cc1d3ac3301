#pragma once

#include <cstdint>

#include "game/ui/UIPanelBase.h"

namespace engine {
class Image;
}

namespace lumbra {

// The loading screen: its bar runs to 90 %, waits there until the tables and the player state are
// ready, then runs to the end at double pace and starts the game.
class LoadingPanel : public UIPanelBase {
  public:
    using UIPanelBase::UIPanelBase;

    std::string PanelName() const override { return "LoadingPanel"; }
    GamePanel PanelType() const override { return GamePanel::LoadingPanel; }

    engine::Image* LoadingBar = nullptr;
    float TotalStep = 10000;
    std::int32_t CurrentStep = 0;

    std::int32_t GetLoadingStep();
    // True once the bar has reached the end and the game was started.
    bool Finished() const { return mFinished; }

  protected:
    void OnAwake() override;
    void OnStart() override;

  private:
    engine::Routine Run();
    bool mFinished = false;
};

}  // namespace lumbra
