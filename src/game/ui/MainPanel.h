#pragma once

#include <string>

#include "game/ui/UIPanelBase.h"

namespace engine {
class Text;
}

namespace lumbra {

// The always-visible frame around the slot machine: the coin, ticket and spin counters, the
// settings button, the first reveal of the level and lotto buttons and the finger hints. The
// particles and the news banner (which needs the service's marquee) are not built yet:
// StartShowBanner does nothing.
class MainPanel : public UIPanelBase {
  public:
    using UIPanelBase::UIPanelBase;

    std::string PanelName() const override { return "MainPanel"; }
    GamePanel PanelType() const override { return GamePanel::MainPanel; }

    void InitMainPanel();
    void UpdatePlayerData();
    void ShowOrganic();
    void CheckLottoBtn();
    void CheckLevelBtn();
    void StartShowBanner() {}
    void ShowGuide(const std::string& name, bool showMask);
    void HideGuide(const std::string& name);
    void ChangeAssets(const std::string& name, std::int32_t start, std::int32_t value);

  protected:
    void OnAwake() override;
    void InitEventListener() override;

  private:
    void OpenUnlessSpinning(GamePanel panel);

    engine::Text* coin = nullptr;
    engine::Text* ticket = nullptr;
    engine::Text* spin = nullptr;
};

}  // namespace lumbra
