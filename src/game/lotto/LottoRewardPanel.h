#pragma once

#include <string>

#include "game/ui/UIPanelBase.h"

namespace lumbra {

// The outcome of the player's local lotto keys (daily, weekly, monthly) against the day's
// reference keys. No flow of the game opens it.
class LottoRewardPanel : public UIPanelBase {
  public:
    using UIPanelBase::UIPanelBase;

    std::string PanelName() const override { return "LottoRewardPanel"; }
    GamePanel PanelType() const override { return GamePanel::LottoRewardPanel; }
    bool PlayShowEffect() const override { return true; }
    bool NeedShowMask() const override { return true; }

    void Show() override;

  protected:
    void OnAwake() override;
    void InitEventListener() override;

  private:
    engine::GameObject* mClose = nullptr;
};

}  // namespace lumbra
