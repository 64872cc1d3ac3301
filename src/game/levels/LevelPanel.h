#pragma once

#include <string>

#include "engine/tween/Tween.h"
#include "game/ui/UIPanelBase.h"

namespace engine {
class ScrollRect;
}

namespace lumbra {

// The ladder of the twelve zodiac levels: ARIES at the bottom, scrolled to the level being played;
// a finished level opens its completed cards, the current one its card screen, a later one nothing.
class LevelPanel : public UIPanelBase {
  public:
    static constexpr double kOpenCardsDelay = 0.5;
    const std::string zodiacMesage = "You can claim $12000.00 after completing THE ZODIAC!";

    using UIPanelBase::UIPanelBase;

    std::string PanelName() const override { return "LevelPanel"; }
    GamePanel PanelType() const override { return GamePanel::LevelPanel; }

    using UIPanelBase::Show;
    void Show() override;
    void Hide() override;

    // After a level is finished: the entries follow the new level and the list moves to it.
    void RefreshAndScroll();
    // The list's vertical position for a level: 0 shows ARIES at the bottom, 1 PISCES at the top.
    static float TargetPosition(int level);

  protected:
    void OnAwake() override;
    void InitEventListener() override;

  private:
    void RefreshEntries();
    void ScrollToCurrent();
    void UpdateTop();
    void ClickEntry(int entry);
    void TakeGuide();
    void SetTopClickable(bool clickable);

    engine::ScrollRect* mScroll = nullptr;
    engine::GameObject* mContent = nullptr;
    engine::GameObject* mTop = nullptr;
    engine::Tween mScrolling;
    engine::InvokeId mOpenCards = 0;
};

}  // namespace lumbra
