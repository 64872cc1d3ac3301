/*
 * Runs a round of the box game: Show resets the state and draws three prizes, OnBoxClicked pays
 * the chosen one, and a delayed RevealOthers lets the player leave. The round then ends through
 * EndGame, reached from CloseGame or, after a video, from OnAllBoxesVideoDone. The flags
 * isGetReward, mRevealed and mTakenAll record how far the round has come, and each step checks
 * them to refuse a call that is early or repeated.
 */
#include "game/boxes/BoxPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/ads/FullADManager.h"
#include "game/boxes/Box.h"
#include "game/boxes/BoxPrize.h"
#include "game/data/GameData.h"
#include "game/reward/GameRewardManager.h"
#include "game/reward/RewardTableError.h"
#include "game/services/GameServices.h"
#include "game/services/PlayerEventController.h"

namespace lumbra {
namespace {

constexpr const char* kCannotOpen = "These boxes cannot be opened right now.";

}  // namespace

void BoxPanel::OnAwake() {
    mBoxParent = Part("BoxParent");
    mClose = Part("Close");
    mRewardAim = Part("RewardAim");
    mMessage = Part("Message");
    SetADBtn(Part("ADBtn"));
    SetADLoading(Part("ADLoading"));
    if (mClose != nullptr) {
        mCloseText = mClose->GetComponentInChildren<engine::Text>();
    }
    if (mMessage != nullptr) {
        mMessageText = mMessage->GetComponent<engine::Text>();
        if (mMessageText != nullptr) {
            // The template's own text is kept because Show may replace it with kCannotOpen and has
            // to restore it in a later round.
            mInstruction = std::string(mMessageText->GetText());
        }
    }
    if (mBoxParent == nullptr) {
        return;
    }
    const auto& children = mBoxParent->Children();
    if (children.size() != mBoxes.size()) {
        engine::Log::Error("BoxPanel: \"BoxParent\" holds " + std::to_string(children.size()) +
                           " objects; the game needs exactly 3 boxes");
    }
    // A wrong child count is logged but not fatal: with two children the third slot stays null,
    // and a fourth child is ignored. This is why the other methods test each box pointer.
    for (std::size_t i = 0; i < mBoxes.size() && i < children.size(); ++i) {
        Box* box = children[i]->GetComponent<Box>();
        if (box == nullptr) {
            engine::Log::Error("BoxPanel: \"BoxParent/" + children[i]->Name() + "\" is not a box");
            continue;
        }
        // BoxId equals the slot index, and chooseId is later compared with it to tell the opened
        // box from the others.
        box->BoxId = static_cast<int>(i);
        box->SetPanel(*this);
        mBoxes[i] = box;
    }
}

void BoxPanel::InitEventListener() {
    UIPanelBase::InitEventListener();
    if (mClose != nullptr) {
        SetEventListener(mClose, [this] { CloseGame(); });
    }
}

void BoxPanel::Show() {
    // Cleared first, so the advert state shown with the screen already hides the button.
    ShowADBtn = false;
    UIPanelBase::Show();
    engine::World& world = GetWorld();
    GameServices& services = world.Get<GameServices>();
    services.Audio().ChangeMusic("bg_box");
    PlayerEventController::LogEvent(world, "ad_open_video_" + videoPlacement);
    // A call still pending from an earlier showing would reveal the boxes or close the screen in
    // the middle of the new round.
    CancelInvoke(mRevealCall);
    CancelInvoke(mTakeAllCall);
    isGetReward = false;
    chooseId = -1;
    mRevealed = false;
    mTakenAll = false;
    if (mClose != nullptr) {
        world.Get<engine::TweenSystem>().KillAll(*mClose);
        if (auto* group = mClose->GetComponent<engine::CanvasGroup>()) {
            group->SetAlpha(0);
        }
        mClose->SetActive(false);
    }
    for (Box* box : mBoxes) {
        if (box != nullptr) {
            box->ResetBox();
        }
    }
    bool drawn = false;
    try {
        GameRewardManager& rewards = GameRewardManager::Instance();
        rewards.GetBoxResult();
        // All three prizes are fixed before the player picks, so the click decides which one is
        // paid and not what a box holds.
        const std::array<RewardModel, 3> prizes{rewards.BoxResult, rewards.BoxResult1, rewards.BoxResult2};
        for (std::size_t i = 0; i < mBoxes.size(); ++i) {
            if (mBoxes[i] != nullptr) {
                mBoxes[i]->reward = prizes[i];
            }
        }
        drawn = true;
    } catch (const RewardTableError& error) {
        engine::Log::Error(std::string("Lucky boxes: the prizes cannot be drawn: ") + error.what());
    }
    if (mMessage != nullptr) {
        mMessage->SetActive(true);
    }
    if (mMessageText != nullptr) {
        mMessageText->SetText(drawn ? mInstruction : kCannotOpen);
    }
    if (!drawn) {
        // Nothing was drawn, so nothing can be opened; the player can only leave.
        for (Box* box : mBoxes) {
            if (box != nullptr) {
                box->canPlay = false;
            }
        }
        // Both flags are set although no box was opened: isGetReward turns box clicks away, and
        // mRevealed lets CloseGame through. chooseId stays -1, so OnAllBoxesVideoDone still
        // refuses to pay.
        isGetReward = true;
        mRevealed = true;
        ShowClose();
    }
}

void BoxPanel::OnBoxClicked(Box& box) {
    if (isGetReward || !box.canPlay || box.IsGetReward) {
        return;
    }
    GetWorld().Get<GameServices>().Audio().PlaySound("box_click", false);
    // Set before the prize is paid, so a second click on this or another box returns at the check
    // above.
    isGetReward = true;
    chooseId = box.BoxId;
    for (Box* other : mBoxes) {
        if (other != nullptr) {
            other->canPlay = false;
        }
    }
    box.IsGetReward = true;
    box.Open();
    if (mMessage != nullptr) {
        mMessage->SetActive(false);
    }
    PayBoxPrize(box.reward);
    mRevealCall = Invoke(
        [this] {
            // The id is cleared as the call starts, so that a finished call's id is not kept for
            // Show to cancel.
            mRevealCall = 0;
            RevealOthers();
        },
        kRevealAfter);
}

void BoxPanel::RevealOthers() {
    for (Box* box : mBoxes) {
        if (box != nullptr && box->BoxId != chooseId) {
            box->Reveal();
        }
    }
    mRevealed = true;
    ShowClose();
    // The video offer opens here and not earlier, because OnAllBoxesVideoDone does nothing until
    // mRevealed is set.
    ShowADBtn = true;
    CheckADState();
}

void BoxPanel::ShowClose() {
    if (mClose == nullptr) {
        return;
    }
    mClose->SetActive(true);
    if (auto* group = mClose->GetComponent<engine::CanvasGroup>()) {
        // The fade starts from 0 each time. Without a CanvasGroup the button simply appears at
        // full strength.
        group->SetAlpha(0);
        engine::Fade(GetWorld().Get<engine::TweenSystem>(), *group, 1.0f, kCloseFadeSeconds);
    }
}

void BoxPanel::CloseGame() {
    // mTakenAll also blocks the button during the wait before the delayed EndGame, so a round
    // cannot be ended twice.
    if (!IsVisible() || !mRevealed || mTakenAll) {
        return;
    }
    EndGame();
    // The "box" advert belongs to this exit; the video route calls EndGame directly and so does
    // not ask for a second advert.
    GetWorld().Get<FullADManager>().PlayFullAD("box");
}

void BoxPanel::EndGame() {
    HidePanel();
    GameData::Instance().CheckCanUnlockLevel();
}

void BoxPanel::OnAllBoxesVideoDone() {
    // The check on chooseId covers the failed draw, where mRevealed is true but there is no prize
    // to pay.
    if (!IsVisible() || !mRevealed || mTakenAll || chooseId < 0) {
        return;
    }
    mTakenAll = true;
    engine::World& world = GetWorld();
    PlayerEventController::LogEvent(world, "ad_success_video_" + videoPlacement);
    PlayerEventController::LogEvent(world, "af_purchase");
    if (mClose != nullptr) {
        mClose->SetActive(false);
    }
    if (ADBtn() != nullptr) {
        ADBtn()->SetActive(false);
    }
    ShowADBtn = false;
    auto& tweens = world.Get<engine::TweenSystem>();
    for (Box* box : mBoxes) {
        if (box == nullptr) {
            continue;
        }
        // The opened box was already paid in OnBoxClicked, so it joins the card animation but is
        // left out of the payment below. With chooseId 1, boxes 0 and 2 are paid here.
        if (box->BoxId == chooseId) {
            box->ShowCard();
        }
        if (box->Card() != nullptr && mRewardAim != nullptr) {
            tweens.Move(*box->Card(), mRewardAim->GetTransform().WorldPosition(), kCardFlySeconds);
        }
        // Paid as the advert ends rather than when the cards land, so quitting in between
        // loses nothing.
        if (box->BoxId != chooseId) {
            box->IsGetReward = true;
            PayBoxPrize(box->reward);
        }
    }
    // The delay of 1.0 second is longer than the 0.5 second card flight, so the cards arrive
    // before the panel hides.
    mTakeAllCall = Invoke(
        [this] {
            mTakeAllCall = 0;
            EndGame();
        },
        kTakeAllHideAfter);
}

}  // namespace lumbra
