#pragma once

#include <cstdint>
#include <string>

#include "game/ui/UIPanelBase.h"

namespace engine {
class Text;
class SkeletonAnimation;
}  // namespace engine

namespace lumbra {

// The cannon game's total and the close that pays it. Its advert button (a rewarded video that
// doubles the total) shows while a video is ready and the day's allowance is left.
class CannonResultPanel : public UIPanelBase {
  public:
    static constexpr const char* videoPlacement = "cannon_double";
    static constexpr double closeDelay = 1.0;
    static constexpr double closeFade = 1.0;

    using UIPanelBase::UIPanelBase;

    std::string PanelName() const override { return "CannonResultPanel"; }
    GamePanel PanelType() const override { return GamePanel::CannonResultPanel; }
    bool PlayShowEffect() const override { return true; }
    bool IsADPanel() const override { return true; }

    void Show() override;

  protected:
    void OnAwake() override;
    void InitEventListener() override;
    std::string VideoPlacement() const override { return videoPlacement; }
    void OnVideoWatched() override;

  private:
    void ClickClose();

    engine::GameObject* mClose = nullptr;
    engine::Text* mValue = nullptr;
    engine::SkeletonAnimation* mWow = nullptr;
    engine::InvokeId mReveal = 0;
};

}  // namespace lumbra
