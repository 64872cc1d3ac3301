#pragma once

#include <array>
#include <string>

#include "game/ui/UIPanelBase.h"

namespace engine {
class Text;
}

namespace lumbra {

class Box;

// The lucky boxes: three floating boxes whose prizes were drawn when the screen opened. The player
// opens one and is paid at once; a second later the other two show what they held, and "Close"
// leads back to the slot machine. An advert may take the other two as well.
class BoxPanel : public UIPanelBase {
  public:
    static constexpr double kRevealAfter = 1.0;
    static constexpr double kCloseFadeSeconds = 1.0;
    static constexpr double kCardFlySeconds = 0.5;
    static constexpr double kTakeAllHideAfter = 1.0;

    using UIPanelBase::UIPanelBase;

    std::string PanelName() const override { return "BoxPanel"; }
    GamePanel PanelType() const override { return GamePanel::BoxPanel; }
    bool IsADPanel() const override { return true; }

    using UIPanelBase::Show;
    void Show() override;

    void OnBoxClicked(Box& box);
    // The "box_all" rewarded video watched: the boxes not opened are paid too and the screen
    // closes. Does nothing unless a box is open and its neighbours are shown.
    void OnAllBoxesVideoDone();

    const std::array<Box*, 3>& Boxes() const { return mBoxes; }
    // True once the other boxes are shown and the screen can be left.
    bool CanClose() const { return mRevealed; }

    int chooseId = -1;
    bool isGetReward = false;
    std::string videoPlacement = "box_all";

  protected:
    void OnAwake() override;
    void InitEventListener() override;
    std::string VideoPlacement() const override { return videoPlacement; }
    void OnVideoWatched() override { OnAllBoxesVideoDone(); }

  private:
    void RevealOthers();
    // "Close": back to the slot machine, once the other boxes are shown.
    void CloseGame();
    // Every way out of the box game (closed, or taken by advert) ends here.
    void EndGame();
    void ShowClose();

    std::array<Box*, 3> mBoxes{};
    engine::GameObject* mBoxParent = nullptr;
    engine::GameObject* mClose = nullptr;
    engine::Text* mCloseText = nullptr;
    engine::GameObject* mRewardAim = nullptr;
    engine::GameObject* mMessage = nullptr;
    engine::Text* mMessageText = nullptr;
    std::string mInstruction;
    bool mRevealed = false;
    bool mTakenAll = false;
    engine::InvokeId mRevealCall = 0;
    engine::InvokeId mTakeAllCall = 0;
};

}  // namespace lumbra
