#pragma once

#include <string>

#include "game/ui/UIPanelBase.h"

namespace lumbra {

// The short no-win animation after a draw the player did not win.
class FilurePanel : public UIPanelBase {
  public:
    using UIPanelBase::UIPanelBase;

    std::string PanelName() const override { return "FilurePanel"; }
    GamePanel PanelType() const override { return GamePanel::FilurePanel; }
    bool PlayShowEffect() const override { return true; }
    bool NeedShowMask() const override { return true; }

    void Show() override;

  protected:
    void OnAwake() override;
    void InitEventListener() override;

  private:
    engine::GameObject* mClose = nullptr;
    engine::GameObject* mBackground = nullptr;
};

}  // namespace lumbra
