/*
 * Connects the cannonball offer to the cannon game: a watched video hides the offer, logs the
 * success and asks the cannon panel for more balls, and a decline is passed on to that panel as
 * well.
 */
#include "game/ads/MoreCannonPanel.h"

#include "engine/core/World.h"
#include "game/cannon/CannonPanel.h"
#include "game/data/GameData.h"
#include "game/services/PlayerEventController.h"
#include "game/ui/UIManager.h"

namespace lumbra {
namespace {

CannonPanel* CannonGame() {
    UIManager* manager = UIManager::Instance();
    return manager != nullptr ? manager->GetPanel<CannonPanel>(GamePanel::CannonPanel) : nullptr;
}

}  // namespace

std::string MoreCannonPanel::OfferMessage() const {
    return "play a short video to get " + std::to_string(GameData::Instance().GameConfig.ADCannonCount) +
           " bullets";
}

void MoreCannonPanel::OnVideoWatched() {
    // A reward that arrives once the offer is hidden is ignored, so nothing is logged or granted.
    if (!IsVisible()) {
        return;
    }
    HidePanel();
    engine::World& world = GetWorld();
    PlayerEventController::LogEvent(world, std::string("ad_success_video_") + videoPlacement);
    PlayerEventController::LogEvent(world, "af_purchase");
    if (CannonPanel* cannon = CannonGame()) {
        cannon->ClickGetMoreCannon();
    }
}

void MoreCannonPanel::OnDeclined() {
    if (CannonPanel* cannon = CannonGame()) {
        cannon->ClickNoThanksFromMoreCannon();
    }
}

}  // namespace lumbra
