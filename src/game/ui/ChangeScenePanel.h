/*
 * Declares the transition panel, which is started by the name of the animation to play.
 */
#pragma once

#include <string>

#include "game/ui/UIPanelBase.h"

namespace engine {
class SkeletonAnimation;
class Image;
}  // namespace engine

namespace lumbra {

// The short animation that plays before a bonus game opens.
class ChangeScenePanel : public UIPanelBase {
  public:
    using UIPanelBase::UIPanelBase;

    std::string PanelName() const override { return "ChangeScenePanel"; }
    GamePanel PanelType() const override { return GamePanel::ChangeScenePanel; }

    using UIPanelBase::Show;
    // Without the using-declaration above, this override would hide the other Show overloads of
    // the base class.
    void Show(const std::string& text) override;

    // Written by Show and read by OpenGame one second later.
    std::string panel;

  protected:
    void OnAwake() override;

  private:
    void OpenGame();

    engine::GameObject* mTranslation = nullptr;
    engine::GameObject* mBackground = nullptr;
    engine::SkeletonAnimation* mAnimation = nullptr;
    engine::Image* mBackgroundImage = nullptr;
    // The alpha that Show restores before each run.
    float mBackgroundAlpha = 1;
};

}  // namespace lumbra
