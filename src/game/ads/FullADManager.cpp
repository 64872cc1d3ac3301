#include "game/ads/FullADManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/GameManager.h"
#include "game/services/GameServices.h"
#include "game/services/PlayerEventController.h"

namespace lumbra {

void FullADManager::PlayFullAD(const std::string& placement) {
    if (IsPlayFull || IsFullCoolTime) {
        return;
    }
    IAdvertService& ads = mWorld.Get<GameServices>().Ads();
    if (!ads.HasFull()) {
        engine::Log::Info("--------No Full AD Loaded--------");
        return;
    }
    IsPlayFull = true;
    IsFullCoolTime = true;
    currentPlacement = placement;
    auto answered = std::make_shared<bool>(false);
    ads.ShowFull([this, alive = mAlive, answered](AdErrorCode code) {
        if (!*alive || *answered) {
            return;
        }
        *answered = true;
        FullADCallBack(code);
    });
    // Sent after the show was asked for, as the ad module may answer at once.
    PlayerEventController::LogEvent(mWorld, "ad_play_full_" + placement);
}

void FullADManager::FullADCallBack(AdErrorCode code) {
    IsPlayFull = false;
    // An interstitial the module refused or could not find was never on screen: no success to
    // report and nothing to cool down from. One closed early was seen all the same.
    const bool shown = code == AdErrorCode::None || code == AdErrorCode::NoReward;
    if (!shown) {
        IsFullCoolTime = false;
    } else {
        PlayerEventController::LogEvent(mWorld, "ad_success_full" + currentPlacement);
        if (GameManager* manager = GameManager::Instance()) {
            manager->SetFullTimer();
        } else {
            // Without the game's manager nothing would ever end the cool-down.
            IsFullCoolTime = false;
        }
    }
    engine::Log::Info("Full AD End Show ----- ErrorCode:" + std::to_string(static_cast<int>(code)));
}

}  // namespace lumbra
