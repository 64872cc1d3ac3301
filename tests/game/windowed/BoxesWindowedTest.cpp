/*
 * Plays one round of the box game in a real window and judges three moments of it by the share of
 * pixels near a given colour. The order matters: loading has to be over before StartBoxGame is
 * called, the panel has to be visible before a box is clicked, and the last screenshot waits until
 * that click has played out. What the game thinks is asked of the BoxPanel component, and what the
 * player sees is read from the screenshots.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/UiTestDriver.h"
#include "game/GameManager.h"
#include "game/boxes/Box.h"
#include "game/boxes/BoxPanel.h"
#include "game/ui/UIManager.h"
#include "game/windowed/Screenshots.h"
#include "game/windowed/WindowedGame.h"

namespace lumbra {
namespace {

using testing::Rgb;
using testing::ScreenArea;
using testing::ShareNear;

// The lucky boxes in a real window: three closed boxes floating, one just opened, and the other
// two showing their cards with "Close" up, each read from a screenshot.
TEST(GameWindowed, TheLuckyBoxesFloatingOpenedAndRevealed) {
    if (!testing::WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    testing::WindowedGame game;
    ASSERT_TRUE(game.RunPastLoading());
    engine::GameObject& panel = *game.world.Find("Game/Canvas/UIManager/FirstLevelPanel/BoxPanel");
    engine::GameObject& transition =
        *game.world.Find("Game/Canvas/UIManager/FirstLevelPanel/ChangeScenePanel");
    auto& boxes = *panel.GetComponent<BoxPanel>();
    GameManager::Instance()->StartBoxGame();
    // A visible panel is not enough, as the transition may still be active over it, so both are
    // waited for. The 600-frame bound makes a panel that never shows fail the assertion below
    // instead of hanging the run.
    for (int i = 0; i < 600 && (!boxes.IsVisible() || transition.ActiveSelf()); ++i) {
        game.Frames(1);
    }
    ASSERT_TRUE(boxes.IsVisible());
    game.Frames(20);

    const Rgb violet{0x8a, 0x5c, 0xff};  // the boxes' bodies
    const Rgb gold{0xff, 0xc9, 0x4a};
    const Rgb cardInset{0x2a, 0x24, 0x58};
    engine::SdlApp& app = *game.app;
    engine::GameObject& first = boxes.Boxes()[0]->GetGameObject();
    engine::GameObject& middle = boxes.Boxes()[1]->GetGameObject();
    engine::GameObject& close = *panel.Find("Close");
    {
        auto floating = game.Shoot("boxes-floating.png");
        ASSERT_NE(floating, nullptr);
        for (const Box* box : boxes.Boxes()) {
            EXPECT_GT(ShareNear(*floating, ScreenArea(app, *box->GetGameObject().Find("normal"), 30), violet),
                      0.1)
                << box->GetGameObject().Name() << " is drawn closed";
        }
        EXPECT_GT(ShareNear(*floating, ScreenArea(app, *panel.Find("Title"), 10), gold), 0.05) << "the title";
    }

    ASSERT_TRUE(engine::ClickAt(game.world, middle));
    game.Frames(20);
    {
        auto opened = game.Shoot("boxes-opened.png");
        ASSERT_NE(opened, nullptr);
        EXPECT_GT(ShareNear(*opened, ScreenArea(app, *middle.Find("CoinEffect"), 20), gold), 0.05)
            << "the opened box glows";
        // The limit is relative: the violet of an unclicked box in the same screenshot is the
        // yardstick, so no fixed share has to be chosen for the opened one.
        EXPECT_LT(ShareNear(*opened, ScreenArea(app, *middle.Find("CoinEffect"), 40), violet),
                  ShareNear(*opened, ScreenArea(app, *first.Find("normal"), 40), violet))
            << "it no longer looks like the closed ones";
        EXPECT_GT(ShareNear(*opened, ScreenArea(app, *first.Find("normal"), 30), violet), 0.1);
    }

    // No further click is made: the first box, never touched, has to show its card within these
    // 120 frames.
    game.Frames(120);
    {
        auto revealed = game.Shoot("boxes-revealed.png");
        ASSERT_NE(revealed, nullptr);
        ASSERT_TRUE(boxes.CanClose());
        EXPECT_GT(ShareNear(*revealed, ScreenArea(app, *first.Find("normal/noChoose"), 10), cardInset), 0.3)
            << "a card shows what the box held";
        EXPECT_GT(ShareNear(*revealed, ScreenArea(app, close, 20), gold), 0.5) << "Close is up";
    }
}

}  // namespace
}  // namespace lumbra
