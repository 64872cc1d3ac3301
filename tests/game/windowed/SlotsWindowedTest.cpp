/*
 * Plays one slots spin inside a WindowedGame and judges three screenshots by how much of a
 * button's or cell's screen area is near an expected colour. The order matters: loading must
 * finish before the panel's objects are used, and each shot holds the frame drawn last.
 * SlotsManager::IsRunning tells the test when the spin is over.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/UiTestDriver.h"
#include "game/slots/Cell.h"
#include "game/slots/Reel.h"
#include "game/slots/SlotsManager.h"
#include "game/slots/SlotsPanel.h"
#include "game/windowed/Screenshots.h"
#include "game/windowed/WindowedGame.h"

namespace lumbra {
namespace {

using testing::Rgb;
using testing::ScreenArea;
using testing::ShareNear;

// One spin in a real window: the machine before, the reels in motion with "Stop" up, and the
// landed line with "Spin" back, each read from a screenshot.
TEST(GameWindowed, OneSpinBeforeDuringAndAfter) {
    if (!testing::WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    testing::WindowedGame game;
    ASSERT_TRUE(game.RunPastLoading());

    const Rgb gold{0xff, 0xc9, 0x4a};
    const Rgb spinPink{0xff, 0x6f, 0xae};
    // The same value as gold, so the two checks differ only in the screen area they read: the Stop
    // button or the pay-line cell.
    const Rgb stopGold{0xff, 0xc9, 0x4a};
    engine::GameObject& panel = *game.world.Find("Game/Canvas/UIManager/BasePanel/SlotsPanel");
    engine::GameObject& spin = *panel.Find("Spin");
    engine::GameObject& stop = *panel.Find("Stop");
    auto& slots = *panel.GetComponent<SlotsPanel>();
    engine::GameObject& payCell = slots.Reels()[1]->PayLineCell().GetGameObject();
    engine::SdlApp& app = *game.app;

    {
        auto before = game.Shoot("slots-before.png");
        ASSERT_NE(before, nullptr);
        EXPECT_GT(ShareNear(*before, ScreenArea(app, spin, 20), spinPink), 0.5) << "Spin waits";
        EXPECT_LT(ShareNear(*before, ScreenArea(app, payCell, 50), gold), 0.01) << "the blank at rest";
    }

    ASSERT_TRUE(engine::ClickAt(game.world, spin));
    game.Frames(72);  // 1.2 s: every reel runs at full speed
    {
        auto during = game.Shoot("slots-during.png");
        ASSERT_NE(during, nullptr);
        EXPECT_TRUE(SlotsManager::IsRunning);
        EXPECT_GT(ShareNear(*during, ScreenArea(app, stop, 20), stopGold), 0.5) << "Stop has replaced Spin";
        EXPECT_LT(ShareNear(*during, ScreenArea(app, stop, 20), spinPink), 0.05);
    }

    // Stop is never clicked, so the reels must come to rest by themselves. The bound of 600
    // frames, 10 s at 60 frames a second, turns a spin that never ends into a failed assertion
    // instead of a hang.
    for (int i = 0; i < 600 && SlotsManager::IsRunning; ++i) {
        game.Frames(1);
    }
    ASSERT_FALSE(SlotsManager::IsRunning);
    game.Frames(30);
    {
        auto after = game.Shoot("slots-after.png");
        ASSERT_NE(after, nullptr);
        EXPECT_GT(ShareNear(*after, ScreenArea(app, spin, 20), spinPink), 0.5) << "Spin is back";
        EXPECT_GT(ShareNear(*after, ScreenArea(app, payCell, 40), gold), 0.1)
            << "the scripted first line of middle coins has landed";
    }
}

}  // namespace
}  // namespace lumbra
