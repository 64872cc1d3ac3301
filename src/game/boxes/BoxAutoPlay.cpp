/*
 * Plays the lucky box screen by clicking, a step on each call. The two timestamps, -1 while unset,
 * pace it: one delays the opening click, the other the closing click. A click that has no effect
 * is tried again on the next call.
 */
#include "game/boxes/BoxAutoPlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/UiTestDriver.h"
#include "game/boxes/Box.h"
#include "game/boxes/BoxPanel.h"
#include "game/data/GameData.h"
#include "game/ui/UIManager.h"

namespace lumbra {

bool BoxAutoPlay::Play(engine::World& world) {
    UIManager* manager = UIManager::Instance();
    BoxPanel* panel = manager != nullptr ? manager->GetPanel<BoxPanel>(GamePanel::BoxPanel) : nullptr;
    if (panel == nullptr || !panel->IsVisible()) {
        // Both waits are forgotten while the screen is away, so the next showing is timed from its
        // own start.
        mOpenSince = -1;
        mCloseableSince = -1;
        return false;
    }
    const double now = world.GetClock().Time();
    if (mOpenSince < 0) {
        mOpenSince = now;
    }
    if (!panel->isGetReward) {
        if (now - mOpenSince >= kThinkSeconds) {
            // The remainder picks the box: 7 uses give index 1, 8 give index 2, 9 give index 0.
            const auto turn = static_cast<std::size_t>(GameData::Instance().BoxUseTimes.Value) % 3;
            Box* box = panel->Boxes()[turn];
            // The flag was false above, so finding it true after the click proves that a box
            // accepted it.
            if (box != nullptr && engine::ClickAt(world, box->GetGameObject()) && panel->isGetReward) {
                ++mOpened;
            }
        }
        return true;
    }
    if (!panel->CanClose()) {
        return true;
    }
    if (mCloseableSince < 0) {
        mCloseableSince = now;
    }
    if (now - mCloseableSince >= kLookSeconds) {
        engine::GameObject* close = panel->GetGameObject().Find("Close");
        if (close != nullptr && engine::ClickAt(world, *close) && !panel->IsVisible()) {
            ++mClosed;
        }
    }
    return true;
}

}  // namespace lumbra
