/*
 * Runs the common part of a video offer screen. OnAwake finds the parts, Show fills in the message
 * and hides the close button, and a timer fades the button in after closeDelay; derived screens
 * supply the text and what follows a decline. A missing close button or message only skips its own
 * steps.
 */
#include "game/ads/AdOfferPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/PlayerEventController.h"

namespace lumbra {

void AdOfferPanel::OnAwake() {
    SetADBtn(Part("Board/ADBtn"));
    SetADLoading(Part("Board/ADLoading"));
    SetShowScaleEffect(Part("Board"));
    mClose = Part("Board/Close");
    if (mClose != nullptr) {
        mCloseImage = mClose->GetComponent<engine::Image>();
    }
    if (engine::GameObject* message = Part("Board/Message")) {
        mMessage = message->GetComponent<engine::Text>();
    }
}

void AdOfferPanel::InitEventListener() {
    UIPanelBase::InitEventListener();
    if (mClose != nullptr) {
        SetEventListener(mClose, [this] { ClickClose(); });
    }
}

void AdOfferPanel::Show() {
    UIPanelBase::Show();
    PlayerEventController::LogEvent(GetWorld(), "ad_open_video_" + VideoPlacement());
    if (mMessage != nullptr) {
        mMessage->SetText(OfferMessage());
    }
    if (mClose == nullptr) {
        return;
    }
    // A fade left from an earlier showing would raise the alpha again after it is set to 0 here.
    GetWorld().Get<engine::TweenSystem>().KillAll(*mClose);
    mClose->SetActive(false);
    if (mCloseImage != nullptr) {
        mCloseImage->SetAlpha(0);
    }
    CancelInvoke(mReveal);
    mReveal = Invoke(
        [this] {
            mReveal = 0;
            mClose->SetActive(true);
            if (mCloseImage != nullptr) {
                engine::Fade(GetWorld().Get<engine::TweenSystem>(), *mCloseImage, 1.0f, closeFade);
            }
        },
        closeDelay);
}

void AdOfferPanel::Hide() {
    // Without this, a screen hidden before closeDelay is over would still reveal its close button
    // later.
    CancelInvoke(mReveal);
    mReveal = 0;
    UIPanelBase::Hide();
}

void AdOfferPanel::ClickClose() {
    // A press that arrives after the screen is hidden must not report a second decline.
    if (!IsVisible()) {
        return;
    }
    HidePanel();
    OnDeclined();
}

}  // namespace lumbra
