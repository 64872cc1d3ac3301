#include "game/ads/ADManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ads/FullADManager.h"
#include "game/data/GameData.h"
#include "game/services/GameServices.h"
#include "game/services/PlayerEventController.h"

namespace lumbra {

ADManager::ADManager(engine::World& world) : mWorld(world) {}

ADManager::~ADManager() {
    *mAlive = false;
}

void ADManager::Update() {
    GameData& data = GameData::Instance();
    if (!data.IsGameDataInitSuccess || data.AdTimesDay == 0) {
        return;
    }
    const std::int32_t today = data.TodayUtcDay();
    // Only forward: a clock set back does not hand out a second allowance.
    if (today > data.AdTimesDay) {
        data.RenewAdTimes(today);
        engine::Log::Info("A new day: the advert allowance is " + std::to_string(data.TotalAdTimesLeft) +
                          " again");
    }
}

bool ADManager::CanPlayVideo() const {
    // While an interstitial is on screen the ad module refuses a second show: offering the button
    // then would only spend a press on a refusal.
    return !mPlaying && !mWorld.Get<FullADManager>().IsPlayFull &&
           GameData::Instance().TotalAdTimesLeft > 0 && mWorld.Get<GameServices>().Ads().HasVideo();
}

bool ADManager::PlayVideoAD(const std::string& placement, std::function<void(AdErrorCode)> callback) {
    if (!CanPlayVideo()) {
        return false;
    }
    PlayerEventController::LogEvent(mWorld, "ad_play_video_" + placement);
    GameData& data = GameData::Instance();
    data.SetAdTimesLeft(data.TotalAdTimesLeft - 1);
    mPlaying = true;
    // The module may answer more than once (a close after an error); only the first answer counts.
    auto answered = std::make_shared<bool>(false);
    mWorld.Get<GameServices>().Ads().ShowVideo(
        [this, alive = mAlive, answered, placement, callback = std::move(callback)](AdErrorCode code) {
            if (!*alive || *answered) {
                return;
            }
            *answered = true;
            Finish(placement, code, callback);
        });
    return true;
}

void ADManager::Finish(const std::string& placement, AdErrorCode code,
                       const std::function<void(AdErrorCode)>& callback) {
    mPlaying = false;
    if (code != AdErrorCode::None) {
        // Not watched: the count goes back and no reward follows.
        engine::Log::Warning("Rewarded video \"" + placement + "\" ended without its reward, code " +
                             std::to_string(static_cast<int>(code)));
        GameData& data = GameData::Instance();
        data.SetAdTimesLeft(data.TotalAdTimesLeft + 1);
    }
    if (callback) {
        callback(code);
    }
}

}  // namespace lumbra
