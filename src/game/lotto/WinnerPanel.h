#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/services/PrizePorts.h"
#include "game/ui/UIPanelBase.h"

namespace engine {
class ScrollRect;
}

namespace lumbra {

// The service's recent winners, a page at a time, each row with avatar, name and prize. Pulling
// the list up by 250 pixels at its bottom loads the next page in place of this one.
class WinnerPanel : public UIPanelBase {
  public:
    static constexpr float pullToLoad = 250;
    static constexpr float bottomPosition = 0.05f;
    static constexpr const char* rowTemplate = "Objects/Winner";

    using UIPanelBase::UIPanelBase;

    std::string PanelName() const override { return "WinnerPanel"; }
    GamePanel PanelType() const override { return GamePanel::WinnerPanel; }
    bool PlayShowEffect() const override { return true; }
    bool NeedShowMask() const override { return true; }

    void Show() override;
    // The scroll position changed.
    void OnDrag(engine::Vec2 position);

    bool isLoading = false;
    std::vector<LottoWin> winnerData;
    std::string lastIndex = "0";
    float bottomPointRecorder = -1;
    bool bottomTrigger = false;
    bool isGetWinnerData = false;

  protected:
    void OnAwake() override;
    void InitEventListener() override;
    void OnUpdate() override;

  private:
    void LoadPage();
    void ShowPage();
    void SetLoading(bool loading);

    engine::GameObject* juhua = nullptr;
    engine::GameObject* content = nullptr;
    engine::GameObject* mLoading = nullptr;
    engine::GameObject* mClose = nullptr;
    engine::ScrollRect* scroll = nullptr;
    bool mWasPressed = false;
};

}  // namespace lumbra
