/*
 * Shows the round's total and turns either way out of the screen into a call on CannonPanel, which
 * does the paying. Show fills in the total and brings up the close button late. The close leads to
 * ClickNoThanksFromResult, a watched video to ClickGetDoubleReward, and both hide this panel
 * first.
 */
#include "game/cannon/CannonResultPanel.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/FullADManager.h"
#include "game/cannon/CannonPanel.h"
#include "game/services/GameServices.h"
#include "game/services/PlayerEventController.h"
#include "game/ui/UIManager.h"

namespace lumbra {
namespace {

// Null without a UIManager or a cannon panel. Show then displays 0, and both exits skip the
// payment.
CannonPanel* Game() {
    UIManager* manager = UIManager::Instance();
    return manager != nullptr ? manager->GetPanel<CannonPanel>(GamePanel::CannonPanel) : nullptr;
}

}  // namespace

void CannonResultPanel::OnAwake() {
    SetADBtn(Part("Board/ADBtn"));
    SetADLoading(Part("Board/ADLoading"));
    SetShowScaleEffect(Part("Board"));
    mClose = Part("Board/Close");
    if (engine::GameObject* value = Part("Board/Value")) {
        mValue = value->GetComponent<engine::Text>();
    }
    if (engine::GameObject* wow = Part("Board/Wow")) {
        mWow = wow->GetComponent<engine::SkeletonAnimation>();
    }
}

void CannonResultPanel::InitEventListener() {
    UIPanelBase::InitEventListener();
    if (mClose != nullptr) {
        SetEventListener(mClose, [this] { ClickClose(); });
    }
}

void CannonResultPanel::Show() {
    UIPanelBase::Show();
    GetWorld().Get<GameServices>().Audio().PlaySound("cannon_win", false);
    PlayerEventController::LogEvent(GetWorld(), std::string("ad_open_video_") + videoPlacement);
    CannonPanel* game = Game();
    if (mValue != nullptr) {
        mValue->SetText(std::to_string(game != nullptr ? game->totalReward : 0));
    }
    if (mWow != nullptr) {
        mWow->SetAnimation("start", false);
        mWow->AddAnimation("breath", true);
    }
    if (mClose != nullptr) {
        // The button is switched on after 1 s at alpha 0 and fades in over 1 s more, so it is
        // fully drawn about 2 s after Show.
        mClose->SetActive(false);
        auto* image = mClose->GetComponent<engine::Image>();
        if (image != nullptr) {
            image->SetAlpha(0);
        }
        // Drops a reveal still pending from an earlier Show, which would bring the button up too
        // soon.
        CancelInvoke(mReveal);
        mReveal = Invoke(
            [this, image] {
                mReveal = 0;
                mClose->SetActive(true);
                if (image != nullptr) {
                    engine::Fade(GetWorld().Get<engine::TweenSystem>(), *image, 1.0f, closeFade);
                }
            },
            closeDelay);
    }
}

void CannonResultPanel::ClickClose() {
    // Hidden before paying, so a video that ends later finds the panel closed and OnVideoWatched
    // returns without doubling.
    HidePanel();
    if (CannonPanel* game = Game()) {
        game->ClickNoThanksFromResult();
    }
    GetWorld().Get<FullADManager>().PlayFullAD("cannon");
}

void CannonResultPanel::OnVideoWatched() {
    // Closed while the video played: the total was paid once already.
    if (!IsVisible()) {
        return;
    }
    PlayerEventController::LogEvent(GetWorld(), std::string("ad_success_video_") + videoPlacement);
    PlayerEventController::LogEvent(GetWorld(), "af_purchase");
    HidePanel();
    // The first half was credited hit by hit during play; this call credits the same amount again.
    if (CannonPanel* game = Game()) {
        game->ClickGetDoubleReward();
    }
}

}  // namespace lumbra
