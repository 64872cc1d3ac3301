/*
 * Words the spin offer and pays it out: a watched video logs two events, adds the spins and closes
 * the screen.
 */
#include "game/ads/MoreSpinPanel.h"

#include "engine/core/World.h"
#include "game/data/GameData.h"
#include "game/services/PlayerEventController.h"

namespace lumbra {

std::string MoreSpinPanel::OfferMessage() const {
    return "Play a short video to get " + std::to_string(GameData::Instance().GameConfig.RecoverCount) +
           " spins";
}

void MoreSpinPanel::OnVideoWatched() {
    if (!IsVisible()) {
        return;
    }
    engine::World& world = GetWorld();
    PlayerEventController::LogEvent(world, std::string("ad_success_video_") + videoPlacement);
    PlayerEventController::LogEvent(world, "af_purchase");
    GameData& data = GameData::Instance();
    data.SpinTimes.AddValue(data.GameConfig.RecoverCount, ShowType::Increase);
    // Tested after the spins are added: with a RecoverLimit of 50, a new total of 30 keeps
    // recovery on and 50 turns it off.
    data.IsRecover = data.SpinTimes.Value < data.GameConfig.RecoverLimit;
    HidePanel();
}

}  // namespace lumbra
