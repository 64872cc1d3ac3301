/*
 * Runs the order of a spin: check the reward tables, pay from the stock, draw the result, start
 * the reels, then show and pay the prize once the reels have stopped. The result is drawn before
 * the reels move, so they only act out what GameRewardManager already holds. IsRunning blocks a
 * second spin from the draw until the idle timer after the payout. Coins wait in mPendingCoins
 * between the draw and their credit, and PayPendingCoins is the one place that adds them, whether
 * the timer, the next spin or the scene's end comes first.
 */
#include "game/slots/SlotsManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/GameManager.h"
#include "game/data/GameData.h"
#include "game/reward/GameRewardManager.h"
#include "game/reward/RewardTableError.h"
#include "game/services/GameServices.h"
#include "game/slots/Cell.h"
#include "game/slots/Reel.h"
#include "game/slots/SlotsFeel.h"
#include "game/slots/SlotsPanel.h"
#include "game/slots/WinTier.h"
#include "game/ui/GameTips.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIManager.h"

namespace lumbra {
namespace {

// Set by the latest machine to wake, and cleared only by that same machine.
SlotsManager* sInstance = nullptr;

MainPanel* Main() {
    UIManager* manager = UIManager::Instance();
    return manager != nullptr ? manager->GetMainPanel() : nullptr;
}

// StartSpin uses this to set coins aside and GetSlotsReward to schedule their credit. Both have to
// agree, or a prize set aside would wait until the next spin or the end of the scene.
bool IsCoinLine(CellCode code) {
    return code == CellCode::Coin_1 || code == CellCode::Coin_2 || code == CellCode::Coin_3;
}

}  // namespace

// A machine that is destroyed after another has woken must not unregister the newer one or reset
// its running flag, hence the check.
SlotsManager::~SlotsManager() {
    if (sInstance == this) {
        sInstance = nullptr;
        IsRunning = false;
    }
}

SlotsManager* SlotsManager::Instance() {
    return sInstance;
}

void SlotsManager::Awake() {
    sInstance = this;
    IsRunning = false;
    mPanel = GetGameObject().GetComponent<SlotsPanel>();
    if (mPanel == nullptr) {
        engine::Log::Error("SlotsManager: no SlotsPanel on \"" + GetGameObject().Name() + "\"");
    }
}

void SlotsManager::OnDestroy() {
    // The player state reports through the game manager; without it there is nowhere to pay.
    if (GameManager::Instance() != nullptr) {
        PayPendingCoins(ShowType::Nil);
    }
    if (sInstance == this) {
        sInstance = nullptr;
        IsRunning = false;
    }
}

// Quitting pays without any show. If OnDestroy follows, it finds nothing pending and adds nothing
// twice.
void SlotsManager::OnApplicationQuit() {
    PayPendingCoins(ShowType::Nil);
}

void SlotsManager::StartSpin() {
    if (IsRunning || mPanel == nullptr) {
        return;
    }
    IGameAudio& audio = GetWorld().Get<GameServices>().Audio();
    audio.PlaySound("spin", false);
    if (MainPanel* main = Main()) {
        main->HideGuide("spin");
    }
    reelStopCount = 0;

    GameRewardManager& rewards = GameRewardManager::Instance();
    // The tables are checked before the stock is touched, so a bad table costs the player nothing
    // and needs no refund.
    try {
        rewards.CheckSlotsTables();
    } catch (const RewardTableError& error) {
        engine::Log::Error(std::string("SlotsManager: the spin cannot be drawn, nothing was paid: ") +
                           error.what());
        return;
    }
    GameData& data = GameData::Instance();
    if (!data.DoStartSpin()) {
        OfferMoreSpins();
        return;
    }
    // The machine is idle before the last prize's coins land; a spin pressed in between lands
    // them now, before this spin's draw takes their place.
    if (mCoinCredit != 0) {
        CancelInvoke(mCoinCredit);
        mCoinCredit = 0;
    }
    PayPendingCoins(ShowType::Increase);
    if (SlotsFeel* feel = mPanel->Feel()) {
        feel->Clear();
    }
    // Raised before the draw and the first frame of the run: the stock may just have dropped to 0,
    // and SlotsFeel holds back its out-of-spins look while this is set.
    IsRunning = true;
    try {
        rewards.GetSlotsResult();
    } catch (const RewardTableError& error) {
        engine::Log::Error(std::string("SlotsManager: the spin cannot be drawn; the spin is given back: ") +
                           error.what());
        // The spin was already paid, so it goes back to the stock, and the flag is lowered because
        // no reel will stop to end this spin.
        data.SpinTimes.AddValue(1, ShowType::Update);
        IsRunning = false;
        return;
    }
    const SlotsResult& result = rewards.SlotsResult;
    // Set aside at the draw rather than at the payout, so the prize is still credited if the scene
    // closes while the reels run. A bonus or a miss leaves 0.
    mPendingCoins = result.IsReward && IsCoinLine(result.RewardCode) ? result.RewardValue : 0;
    mPanel->StartSpin();
}

// Called once by each reel as it comes to rest. With three reels the first two calls only count,
// and the third goes on to the result.
void SlotsManager::OnReelStop() {
    ++reelStopCount;
    if (mPanel == nullptr || reelStopCount < static_cast<int>(mPanel->Reels().size())) {
        return;
    }
    IGameAudio& audio = GetWorld().Get<GameServices>().Audio();
    audio.StopSound("slot_slot");
    const SlotsResult& result = GameRewardManager::Instance().SlotsResult;
    if (!result.IsReward) {
        GetSlotsReward();
        return;
    }
    const bool bonus = result.RewardCode == CellCode::Canno || result.RewardCode == CellCode::Wheel ||
                       result.RewardCode == CellCode::Box;
    audio.PlaySound(bonus ? "triggle" : "slot_win", false);
    if (SlotsFeel* feel = mPanel->Feel()) {
        feel->LightPayLine();
        if (bonus) {
            feel->ShowBonus(result.RewardCode);
        } else {
            feel->ShowWin(result.RewardValue,
                          TierOf(result.RewardValue, AverageCoinPrize(GameRewardManager::Instance())));
        }
    }
    auto& tweens = GetWorld().Get<engine::TweenSystem>();
    for (Reel* reel : mPanel->Reels()) {
        engine::GameObject& cell = reel->PayLineCell().GetGameObject();
        // The pay-line symbol swells and shrinks back in 0.5 + 0.4 = 0.9 s, which is also
        // kPayoutDelay, so the payout begins as the symbols are back to size.
        tweens.Scale(cell, kGrowScale, kGrowSeconds).OnComplete([&tweens, &cell] {
            tweens.Scale(cell, 1.0f, kShrinkSeconds);
        });
    }
    Invoke([this] { GetSlotsReward(); }, kPayoutDelay);
}

void SlotsManager::GetSlotsReward() {
    const SlotsResult& result = GameRewardManager::Instance().SlotsResult;
    if (result.IsReward) {
        if (IsCoinLine(result.RewardCode)) {
            if (MainPanel* main = Main()) {
                main->ShowSpreadAssetsEffect("coin");
            }
            GetWorld().Get<GameServices>().Audio().PlaySound("coin_fly", false);
            // The credit comes 1.0 s from now but the machine is idle after 0.5 s. A spin started
            // in that half second cancels this timer through the stored id and pays the coins
            // itself.
            mCoinCredit = Invoke(
                [this] {
                    mCoinCredit = 0;
                    PayPendingCoins(ShowType::Increase);
                },
                kCoinDelay);
        } else if (GameManager* game = GameManager::Instance()) {
            if (result.RewardCode == CellCode::Canno) {
                game->StartCannoGame();
            } else if (result.RewardCode == CellCode::Wheel) {
                game->StartWheelGame();
            } else if (result.RewardCode == CellCode::Box) {
                game->StartBoxGame();
            }
        }
    }
    // Runs for a miss, a coin win and a bonus alike, since it is what unlocks the machine and
    // brings the spin button back.
    Invoke(
        [this] {
            IsRunning = false;
            mPanel->EndSpin();
        },
        kIdleDelay);
}

void SlotsManager::OfferMoreSpins() {
    UIManager* manager = UIManager::Instance();
    if (manager != nullptr && manager->GetPanel<UIPanelBase>(GamePanel::MoreSpinPanel) != nullptr) {
        manager->Show(GamePanel::MoreSpinPanel);
        return;
    }
    // Until the offer screen exists, the player at least learns when the stock refills.
    const GameData& data = GameData::Instance();
    AnnexGame::Instance().DoGameTip(data.IsRecover
                                        ? "Next spin in " + SlotsFeel::Countdown(data.RecoverSpinTimeLeft)
                                        : std::string("No spins left"));
}

void SlotsManager::PayPendingCoins(ShowType show) {
    if (mPendingCoins <= 0) {
        return;
    }
    const std::int32_t coins = mPendingCoins;
    // Emptied before the coins are added, so a further call, even one made during the credit,
    // finds nothing to pay.
    mPendingCoins = 0;
    GameData& data = GameData::Instance();
    data.Coin.AddValue(coins, show);
    // A silent payment, used on quit and teardown, stops here and leaves out both the counter
    // effect and the level check.
    if (show == ShowType::Nil) {
        return;
    }
    if (MainPanel* main = Main()) {
        main->ShowAssetsAddEffect("Coin", coins);
    }
    data.CheckCanUnlockLevel();
}

}  // namespace lumbra
