/*
 * Plays the game by itself, one step per frame. Update runs down a fixed order and returns at the
 * first helper that answers true: adverts, level and lotto games, boxes, cannon, screens in the
 * way, and last the slot machine. The machine is therefore touched only when nothing ahead of it
 * claims the frame. mIdleSince and mScreenOpenSince carry waits from frame to frame, with -1
 * meaning not started.
 */
#include "game/slots/AutoPlayer.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTestDriver.h"
#include "game/ads/ADManager.h"
#include "game/data/GameData.h"
#include "game/slots/SlotsManager.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIManager.h"
#include "game/wheel/WheelAutoPlay.h"

namespace lumbra {
namespace {

// Returns null unless the button exists, is active in the hierarchy and can be pressed, so callers
// test a single pointer.
engine::Button* ReadyButton(engine::GameObject* panel, engine::PathCache& path) {
    engine::GameObject* object = path.Find(panel);
    auto* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
    return button != nullptr && object->ActiveInHierarchy() && button->IsInteractable() ? button : nullptr;
}

}  // namespace

AutoPlayer& AutoPlayer::Attach(engine::World& world) {
    return world.CreateObject("AutoPlayer").AddComponent<AutoPlayer>();
}

// Returns true when the machine must wait this frame. Only the first visible screen other than the
// main and slots panels is handled per call, and the walk ends there, so the map is not iterated
// further after HideUIPanel.
bool AutoPlayer::CloseScreensInTheWay() {
    UIManager* manager = UIManager::Instance();
    if (manager == nullptr) {
        return true;
    }
    const double now = GetWorld().GetClock().Time();
    for (const auto& [panel, screen] : manager->GamePanelDic) {
        if (panel == GamePanel::MainPanel || panel == GamePanel::SlotsPanel || !screen->IsVisible()) {
            continue;
        }
        if (panel == GamePanel::WheelPanel && WheelAutoPlay::Play(GetWorld(), *screen)) {
            mScreenOpenSince = -1;
            return true;
        }
        if (mScreenOpenSince < 0) {
            mScreenOpenSince = now;
        }
        // With a limit of 5 seconds, a screen first seen at 20.0 is closed from 25.0 on. The
        // loading and scene-change panels are not closed here but still hold the machine.
        if (now - mScreenOpenSince >= kCloseUnknownScreenAfter && panel != GamePanel::LoadingPanel &&
            panel != GamePanel::ChangeScenePanel) {
            engine::Log::Info("Autoplay: closing " + screen->PanelName() + ", which it cannot play");
            manager->HideUIPanel(panel);
            ++mClosed;
            mScreenOpenSince = -1;
        }
        return true;
    }
    mScreenOpenSince = -1;
    return false;
}

void AutoPlayer::Update() {
    const GameData& data = GameData::Instance();
    if (!data.IsGameDataInitSuccess) {
        return;
    }
    if (mAdverts.CloseShownAdvert(GetWorld())) {
        return;
    }
    UIManager* manager = UIManager::Instance();
    if (manager != nullptr && (mLevels.Play(GetWorld(), *manager, GetWorld().GetClock().Time()) ||
                               mLotto.Play(GetWorld(), *manager, GetWorld().GetClock().Time()))) {
        mScreenOpenSince = -1;
        return;
    }
    if (mAdverts.Play(GetWorld(), DeclineAds) || mBoxes.Play(GetWorld()) || mCannon.Step(GetWorld()) ||
        CloseScreensInTheWay()) {
        return;
    }
    engine::GameObject* slots = nullptr;
    if (manager != nullptr) {
        if (auto* screen = manager->GetPanel<UIPanelBase>(GamePanel::SlotsPanel)) {
            slots = &screen->GetGameObject();
        }
    }
    const double now = GetWorld().GetClock().Time();
    if (SlotsManager::IsRunning) {
        mIdleSince = -1;
        engine::Button* stop = ReadyButton(slots, mStopPath);
        // mSpins already counts the running spin, so with kStopEvery at 3 it is spins 3, 6 and 9
        // that are stopped, each no sooner than kStopAfter from its start.
        if (stop != nullptr && !mStopPressed && mSpins % kStopEvery == 0 && now - mSpinAt >= kStopAfter) {
            // Set before the click, so a spin gets one try even if the click fails.
            mStopPressed = true;
            if (engine::ClickAt(GetWorld(), stop->GetGameObject())) {
                ++mStops;
            }
        }
        return;
    }
    if (mIdleSince < 0) {
        mIdleSince = now;
    }
    if (manager != nullptr &&
        (mLevels.FollowHint(GetWorld(), *manager) || mLotto.Visit(GetWorld(), *manager))) {
        return;
    }
    engine::Button* spin = ReadyButton(slots, mSpinPath);
    // Out of spins, Spin opens the offer of spins for an advert; without one to watch it waits.
    const bool offerSpins = !DeclineAds && GetWorld().Get<ADManager>().CanPlayVideo();
    if (spin == nullptr || (data.SpinTimes.Value <= 0 && !offerSpins) ||
        now - mIdleSince < kPauseBetweenSpins) {
        return;
    }
    // A spin counts only if the machine is running by the time the click returns; otherwise
    // mIdleSince stands and a later frame can try again at once.
    if (engine::ClickAt(GetWorld(), spin->GetGameObject()) && SlotsManager::IsRunning) {
        ++mSpins;
        mSpinAt = now;
        mStopPressed = false;
    }
}

void AutoPlayer::OnApplicationQuit() {
    const GameData& data = GameData::Instance();
    engine::Log::Info("Autoplay: " + std::to_string(mSpins) + " spins, " + std::to_string(mStops) +
                      " stopped early, " + std::to_string(mBoxes.Opened()) + " boxes opened, " +
                      std::to_string(mClosed) + " screens closed, " + std::to_string(mAdverts.Watched()) +
                      " adverts watched; " + std::to_string(data.Coin.Value) + " coins, " +
                      std::to_string(data.SpinTimes.Value) + " spins left");
}

}  // namespace lumbra
