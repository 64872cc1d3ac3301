/*
 * Presses advert buttons for the built-in player. The caller runs CloseShownAdvert first and Play
 * only when that returns false; Play then walks the visible advert screens and clicks a ready
 * advert button, or closes an offer that is declined or cannot be taken.
 */
#include "game/ads/AdAutoPlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTestDriver.h"
#include "framework/ads/StandInAdvert.h"
#include "game/ads/ADManager.h"
#include "game/ui/UIManager.h"

namespace lumbra {
namespace {

bool Ready(engine::GameObject* object) {
    auto* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
    return button != nullptr && object->ActiveInHierarchy() && button->IsInteractable();
}

}  // namespace

bool AdAutoPlay::CloseShownAdvert(engine::World& world) {
    engine::GameObject* advert = Vrel::StandInAdvert::Find(world);
    if (advert == nullptr || !advert->ActiveInHierarchy()) {
        return false;
    }
    engine::GameObject* close = mAdvertClose.Find(advert);
    // Until the close is ready nothing is pressed, yet the result is still true, as the advert
    // covers everything.
    if (Ready(close)) {
        engine::ClickAt(world, *close);
    }
    return true;
}

bool AdAutoPlay::Play(engine::World& world, bool declineAds) {
    UIManager* manager = UIManager::Instance();
    if (manager == nullptr) {
        return false;
    }
    ADManager& adverts = world.Get<ADManager>();
    for (const auto& [panel, screen] : manager->GamePanelDic) {
        if (!screen->IsADPanel() || !screen->IsVisible()) {
            continue;
        }
        const bool offer = panel == GamePanel::MoreSpinPanel || panel == GamePanel::MoreCannonPanel;
        if (!declineAds && Ready(screen->ADBtn()) && engine::ClickAt(world, *screen->ADBtn())) {
            ++mWatched;
            return true;
        }
        if (!offer) {
            continue;
        }
        // CanPlayVideo is also false while a video plays, so that case is kept apart; without it
        // an offer could be declined in the middle of its own video.
        if ((declineAds || !adverts.CanPlayVideo()) && !adverts.IsPlayingVideo()) {
            engine::GameObject* close = screen->GetGameObject().FindDeep("Close");
            if (Ready(close) && engine::ClickAt(world, *close)) {
                ++mDeclined;
            }
        }
        return true;
    }
    return false;
}

}  // namespace lumbra
