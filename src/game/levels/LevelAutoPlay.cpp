/*
 * Drives the level screens by pressing their buttons. Play looks for the ball screen, then the
 * cards, then the list, and deals with the first one that is visible; FollowHint is the way in
 * from the main screen. Between calls Play keeps one waiting timer, shared by the cards and the
 * list, and a note that the cards were seen, and these decide when a screen is closed.
 */
#include "game/levels/LevelAutoPlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTestDriver.h"
#include "game/slots/SlotsManager.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIManager.h"

namespace lumbra {
namespace {

// Null unless the button exists, is active together with its parents and is interactable, so a
// disabled button counts as nothing to press.
engine::Button* Ready(engine::GameObject* parent, engine::PathCache& path) {
    engine::GameObject* object = path.Find(parent);
    auto* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
    return button != nullptr && object->ActiveInHierarchy() && button->IsInteractable() ? button : nullptr;
}

bool Press(engine::World& world, engine::GameObject* parent, engine::PathCache& path) {
    engine::Button* button = Ready(parent, path);
    return button != nullptr && engine::ClickAt(world, button->GetGameObject());
}

engine::GameObject* Screen(UIManager& manager, GamePanel panel) {
    UIPanelBase* screen = manager.GetPanel<UIPanelBase>(panel);
    return screen != nullptr && screen->IsVisible() ? &screen->GetGameObject() : nullptr;
}

bool Shown(engine::GameObject* parent, engine::PathCache& path) {
    engine::GameObject* object = path.Find(parent);
    return object != nullptr && object->ActiveInHierarchy();
}

}  // namespace

bool LevelAutoPlay::Play(engine::World& world, UIManager& manager, double now) {
    if (engine::GameObject* balls = Screen(manager, GamePanel::ArcadeBallPanel)) {
        Press(world, balls, mBallsClose);
        return true;
    }
    // Tested before the list, because the list opens this screen without hiding itself.
    if (engine::GameObject* cards = Screen(manager, GamePanel::ArcadeCardPanel)) {
        mCardsSeen = true;
        if (Press(world, cards, mCardsCompose)) {
            ++mSteps;
            mStuckSince = -1;
        } else if (mStuckSince < 0) {
            // Starts the wait; -1 means none is running. Begun at 10.0 s, it closes the screen at
            // the first look from 11.5 s on, unless a step is paid in between.
            mStuckSince = now;
        } else if (now - mStuckSince >= kGiveUpAfter) {
            Press(world, cards, mCardsClose);
            mStuckSince = -1;
        }
        return true;
    }
    if (engine::GameObject* list = Screen(manager, GamePanel::LevelPanel)) {
        if (Press(world, list, mGuideLevel)) {
            return true;
        }
        // The current level's cards open by themselves shortly after the list; once they were
        // seen and closed, or if they never come, the list goes too.
        if (mStuckSince < 0) {
            mStuckSince = now;
        }
        // LevelPanel asks for the cards 0.5 s after it is shown, so the 1.5 s wait leaves room for
        // them to appear.
        if (mCardsSeen || now - mStuckSince >= kGiveUpAfter) {
            Press(world, list, mListClose);
            mCardsSeen = false;
            mStuckSince = -1;
        }
        return true;
    }
    // With none of the screens open both are cleared, so the next visit starts with a fresh wait.
    mCardsSeen = false;
    mStuckSince = -1;
    return false;
}

bool LevelAutoPlay::FollowHint(engine::World& world, UIManager& manager) {
    // The level hint: forced (with the mask) after the first balls, or a plain one after a payout
    // that makes the next step affordable.
    MainPanel* main = manager.GetMainPanel();
    engine::GameObject* mainObject = main != nullptr ? &main->GetGameObject() : nullptr;
    // The finger is only the signal; what gets pressed is the level button, and not while the
    // slots are running.
    if (!SlotsManager::IsRunning && Shown(mainObject, mLevelFinger)) {
        return Press(world, mainObject, mLevelButton);
    }
    return false;
}

}  // namespace lumbra
