/*
 * Plays the lotto screen by clicking its buttons as a player would. Visit opens the screen from
 * the main panel and resets the flags of the visit; Play looks at the open screen and makes at
 * most one press per call, chosen by which parts are showing. The flags keep a login or a purchase
 * from being tried twice in a visit, and a clock closes the screen when nothing has happened for
 * too long.
 */
#include "game/lotto/LottoAutoPlay.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTestDriver.h"
#include "game/data/GameData.h"
#include "game/lotto/LottoPanel.h"
#include "game/slots/SlotsManager.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIManager.h"

namespace lumbra {
namespace {

// Gives the button only if it is active in the hierarchy and interactable. A null object is
// accepted, so the result of a failed lookup can be passed straight in.
engine::Button* LottoAutoReadyObject(engine::GameObject* object) {
    auto* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
    return button != nullptr && object->ActiveInHierarchy() && button->IsInteractable() ? button : nullptr;
}

bool LottoAutoPressObject(engine::World& world, engine::GameObject* object) {
    engine::Button* button = LottoAutoReadyObject(object);
    return button != nullptr && engine::ClickAt(world, button->GetGameObject());
}

bool LottoAutoPress(engine::World& world, engine::GameObject* parent, const std::string& path) {
    return LottoAutoPressObject(world, parent != nullptr ? parent->Find(path) : nullptr);
}

bool LottoAutoPress(engine::World& world, engine::GameObject* parent, engine::PathCache& path) {
    return LottoAutoPressObject(world, path.Find(parent));
}

bool LottoAutoShown(engine::GameObject* parent, engine::PathCache& path) {
    engine::GameObject* object = path.Find(parent);
    return object != nullptr && object->ActiveInHierarchy();
}

}  // namespace

bool LottoAutoPlay::Visit(engine::World& world, UIManager& manager) {
    MainPanel* main = manager.GetMainPanel();
    engine::GameObject* mainObject = main != nullptr ? &main->GetGameObject() : nullptr;
    if (SlotsManager::IsRunning || !LottoAutoShown(mainObject, mLottoButton)) {
        return false;
    }
    const GameData& data = GameData::Instance();
    const bool hinted = LottoAutoShown(mainObject, mLottoFinger);
    const bool canPay = data.Ticket.Value >= data.GameConfig.DailyLottoCost;
    // A visible hint overrides both limits. Without it the lotto is opened once, and only if the
    // tickets cover a daily entry: with a cost of 10, 9 tickets are refused and 10 are enough.
    if (!hinted && (mVisited || !canPay)) {
        return false;
    }
    if (!LottoAutoPress(world, mainObject, mLottoButton)) {
        return false;
    }
    // The state changes only after a successful press, so a press that did not land can be tried
    // again on a later call.
    mVisited = true;
    mBought = false;
    mLoginTried = false;
    mWaitingSince = -1;
    return true;
}

bool LottoAutoPlay::BuyOne(engine::World& world, engine::GameObject& screen) {
    const GameData& data = GameData::Instance();
    const struct {
        const char* group;
        int price;
    } groups[] = {{"Logined/DailyLotto/Lottos", data.GameConfig.DailyLottoCost},
                  {"Logined/WeekLotto/Lottos", data.GameConfig.WeekLottoCost}};
    // The daily group is tried before the weekly one, and a group that is missing or too expensive
    // is passed over.
    for (const auto& group : groups) {
        engine::GameObject* row = screen.Find(group.group);
        if (row == nullptr || data.Ticket.Value < group.price) {
            continue;
        }
        for (const auto& slot : row->Children()) {
            // A slot whose buy button is hidden or disabled fails the press, and the search goes
            // on to the next slot. The counter records presses, not confirmed purchases.
            if (LottoAutoPress(world, slot.get(), "get/Buy")) {
                ++mEntries;
                return true;
            }
        }
    }
    return false;
}

bool LottoAutoPlay::Play(engine::World& world, UIManager& manager, double now) {
    auto* panel = manager.GetPanel<LottoPanel>(GamePanel::LottoPanel);
    if (panel == nullptr || !panel->IsVisible()) {
        // A negative value means the clock is not running, so the next opening starts its own
        // wait.
        mWaitingSince = -1;
        return false;
    }
    engine::GameObject& screen = panel->GetGameObject();
    if (mWaitingSince < 0) {
        mWaitingSince = now;
    }
    const bool busy = panel->RunningTaskCount() > 0 || panel->isLoading;
    // The platform's login shows its own dialog over everything; a player answers it first.
    engine::GameObject* login = mLoginDialog.Find(&manager.GetGameObject());
    bool pressed = false;
    if (LottoAutoShown(login, mLoginContinue)) {
        pressed = LottoAutoPress(world, login, mLoginContinue);
    } else if (!busy) {
        if (LottoAutoShown(&screen, mCheck)) {
            pressed = LottoAutoPress(world, &screen, mCheck);
        } else if (LottoAutoShown(&screen, mLogin)) {
            if (!mLoginTried) {
                // Set before the press, so the login is attempted once whatever comes of it. If
                // the login part stays up, nothing more is pressed and the clock below runs out.
                mLoginTried = true;
                pressed = LottoAutoPress(world, &screen, "Login/FBLogin");
            }
        } else if (!mBought) {
            // Set even when nothing could be bought, which makes the next idle look go on to the
            // close button.
            mBought = true;
            pressed = BuyOne(world, screen);
        } else {
            pressed = LottoAutoPress(world, &screen, mClose);
        }
    }
    // A reply in flight stops the give-up clock: it comes in real time, which the headless game
    // clock outruns by far, so counting it would close the screen early in one run and not another.
    if (pressed || busy) {
        mWaitingSince = now;
    } else if (now - mWaitingSince >= kGiveUpAfter) {
        // With the last activity at 10.0, this is reached from 13.0 on. Clearing the clock gives
        // the screen a fresh wait if this press does not close it.
        LottoAutoPress(world, &screen, mClose);
        mWaitingSince = -1;
    }
    return true;
}

}  // namespace lumbra
