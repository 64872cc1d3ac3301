/*
 * Presents the current win in two stages. Show fills in the texts, hides the parts and plays
 * "start" on the background; when that animation completes, Reveal brings the parts back and loops
 * "breath". The prize stored by Show decides which payout group Reveal picks and is passed as text
 * to the address panel, so Show has to come before both.
 */
#include "game/lotto/WinPanel.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/lotto/LottoManager.h"
#include "game/lotto/LottoText.h"
#include "game/ui/OptionalParts.h"
#include "game/ui/UIManager.h"

namespace lumbra {

void WinPanel::OnAwake() {
    SetShowScaleEffect(Part("Board"));
    mTime = Part("Board/Time");
    mMessage = Part("Board/Message");
    mCashOut = Part("Board/CashOut");
    mLater = Part("Board/Later");
    mPayPal = Part("Board/PP");
    mAmazon = Part("Board/AMA");
    mBackground = ComponentAt<engine::SkeletonAnimation>(Part("Board/Background"));
    if (mBackground != nullptr) {
        mStartListener = mBackground->AddCompleteListener([this](const std::string& animation) {
            // Reveal itself starts "breath", so the name check keeps a completion of that
            // animation from leading back into it.
            if (animation == "start") {
                Reveal();
            }
        });
    }
}

void WinPanel::InitEventListener() {
    UIPanelBase::InitEventListener();
    if (mCashOut != nullptr) {
        SetEventListener(mCashOut, [this] {
            if (UIManager* ui = UIManager::Instance()) {
                // The prize is read when the button is pressed, not when the listener is bound, so
                // it belongs to the latest Show.
                ui->Show(GamePanel::AddressPanel, std::to_string(value));
            }
        });
    }
    if (mLater != nullptr) {
        SetEventListener(mLater, [this] { HidePanel(); });
    }
}

void WinPanel::Show() {
    UIPanelBase::Show();
    const LottoWin* win = GetWorld().Get<LottoManager>().CurrentWin();
    // With no current win the prize is 0, which lies below payPalFrom, so Reveal would pick the
    // mAmazon group.
    value = win != nullptr ? win->AssetValue : 0;
    for (engine::GameObject* group : {mPayPal, mAmazon}) {
        if (auto* text = group != nullptr ? ComponentAt<engine::Text>(group->Find("Value")) : nullptr) {
            text->SetText("$" + PrizeDollars(value));
        }
    }
    if (auto* time = ComponentAt<engine::Text>(mTime)) {
        time->SetText(win != nullptr ? PrizePeriod(win->BeginTime, win->EndTime) : std::string());
    }
    for (engine::GameObject* part : {mTime, mMessage, mCashOut, mLater, mPayPal, mAmazon}) {
        SetActive(part, false);
    }
    // If there is no background or the animation does not start, no completion can be expected,
    // and the parts hidden above would stay hidden.
    if (mBackground == nullptr || !mBackground->SetAnimation("start", false)) {
        Reveal();
    }
}

void WinPanel::Reveal() {
    if (mBackground != nullptr) {
        mBackground->SetAnimation("breath", true);
    }
    // The two tests are exact opposites, so one group shows at a time: 500 gives mPayPal, 499
    // gives mAmazon.
    SetActive(mPayPal, value >= payPalFrom);
    SetActive(mAmazon, value < payPalFrom);
    for (engine::GameObject* part : {mTime, mMessage, mCashOut, mLater}) {
        SetActive(part, true);
    }
}

void WinPanel::ConfirmAddressComplete() {
    HidePanel();
}

}  // namespace lumbra
