#pragma once

#include <string>

#include "game/ui/UIPanelBase.h"

namespace lumbra {

// The settings screen: the music switch, a scrolling text and "Report a problem", which writes
// a report to the data folder and says where in the text's place.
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
    void ReportProblem();
    void ShowMessage(const std::string& text);
    void ScrollToTop();

    engine::GameObject* mMusic = nullptr;
    // The board's own text, shown again when the screen opens after a report.
    std::string mAbout;
};

}  // namespace lumbra
