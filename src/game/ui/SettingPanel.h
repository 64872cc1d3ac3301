#pragma once

#include "game/ui/UIPanelBase.h"

namespace lumbra {

// The settings screen: the music switch and a scrolling text.
class SettingPanel : public UIPanelBase {
  public:
    using UIPanelBase::UIPanelBase;

    std::string PanelName() const override { return "SettingPanel"; }
    GamePanel PanelType() const override { return GamePanel::SettingPanel; }
    bool PlayShowEffect() const override { return true; }
    bool NeedShowMask() const override { return true; }

    using UIPanelBase::Show;
    void Show() override;

  protected:
    void OnAwake() override;
    void InitEventListener() override;

  private:
    void ShowState(int state);
    void ToggleMusic();

    engine::GameObject* mMusic = nullptr;
};

}  // namespace lumbra
