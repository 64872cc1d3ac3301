/*
 * Plays one slot spin through to a win, then empties the spin stock, and judges each stage by
 * measuring colours and brightness in screenshots. The stages share one game and depend on their
 * order: the playable Spin button is measured first as a yardstick, the win is shot while its
 * banner is up, and the stock is emptied only after that. A last press on the dimmed button must
 * then open the offer of more spins.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/UiTestDriver.h"
#include "game/data/GameData.h"
#include "game/slots/SlotsFeel.h"
#include "game/slots/SlotsManager.h"
#include "game/slots/SlotsPanel.h"
#include "game/windowed/Screenshots.h"
#include "game/windowed/WindowedGame.h"

namespace lumbra {
namespace {

using testing::MeanBrightness;
using testing::Rgb;
using testing::ScreenArea;
using testing::ShareNear;

// A win and an empty spin stock as the player sees them: the banner over the reels with its
// amount and the lit pay line, then the dimmed Spin with its countdown.
TEST(GameWindowed, TheWinBannerAndTheDimmedSpinAtNoSpins) {
    if (!testing::WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    testing::WindowedGame game;
    ASSERT_TRUE(game.RunPastLoading());

    // ShareNear accepts 24 levels either way in each channel, so this gold (255, 201, 74) matches
    // red from 231, green 177 to 225 and blue 50 to 98.
    const Rgb bannerBoard{0x12, 0x0f, 0x29};
    const Rgb gold{0xff, 0xc9, 0x4a};
    const Rgb spinPink{0xff, 0x6f, 0xae};
    const Rgb nextSpinText{0xf4, 0xf1, 0xff};
    engine::GameObject& panel = *game.world.Find("Game/Canvas/UIManager/BasePanel/SlotsPanel");
    engine::GameObject& spin = *panel.Find("Spin");
    engine::GameObject& banner = *panel.Find("SlotsFeel/WinBanner");
    engine::GameObject& amount = *panel.Find("SlotsFeel/WinBanner/Amount");
    engine::GameObject& glow = *panel.Find("SlotsFeel/PayLineGlow");
    engine::GameObject& nextSpin = *panel.Find("SlotsFeel/NextSpin");
    auto& manager = *panel.GetComponent<SlotsManager>();
    engine::SdlApp& app = *game.app;

    // Kept outside the block because the dimmed button is compared with it long after this
    // screenshot is gone.
    double playableSpin = 0;
    {
        auto ready = game.Shoot("slots-playable.png");
        ASSERT_NE(ready, nullptr);
        playableSpin = MeanBrightness(*ready, ScreenArea(app, spin, 20));
    }
    ASSERT_TRUE(engine::ClickAt(game.world, spin));
    // Steps one frame at a time to catch the third stop as it happens; the cap of 600 turns a
    // stuck reel into a failed assertion instead of a hang.
    for (int i = 0; i < 600 && manager.reelStopCount < 3; ++i) {
        game.Frames(1);
    }
    ASSERT_EQ(manager.reelStopCount, 3);
    game.Frames(30);  // the banner has popped to full size
    {
        auto win = game.Shoot("slots-win.png");
        ASSERT_NE(win, nullptr);
        ASSERT_TRUE(banner.ActiveInHierarchy());
        // The board's corners are free of text; its middle holds the gold amount.
        EXPECT_GT(ShareNear(*win, ScreenArea(app, banner, 6), bannerBoard), 0.4) << "the banner is up";
        // Glyphs are thin, so text needs a far smaller share than a filled shape: in a 100 by 40
        // area, 0.06 asks for more than 240 pixels, 0.4 for more than 1600.
        EXPECT_GT(ShareNear(*win, ScreenArea(app, amount, 10), gold), 0.06) << "its amount is written";
        EXPECT_GT(ShareNear(*win, ScreenArea(app, glow, 2), gold), 0.5) << "the pay line is lit";
    }

    GameData& data = GameData::Instance();
    // Subtracting the current value from itself empties the stock whatever number of spins was
    // left.
    ASSERT_TRUE(data.SpinTimes.SubValue(data.SpinTimes.Value, ShowType::Update));
    for (int i = 0; i < 600 && SlotsManager::IsRunning; ++i) {
        game.Frames(1);
    }
    game.Frames(150);  // the banner has gone
    {
        auto empty = game.Shoot("slots-no-spins.png");
        ASSERT_NE(empty, nullptr);
        ASSERT_TRUE(nextSpin.ActiveInHierarchy());
        // The same inset of 20 as in the playable shot, so both means cover the same part of the
        // button.
        const SDL_Rect button = ScreenArea(app, spin, 20);
        EXPECT_LT(ShareNear(*empty, button, spinPink), 0.02) << "Spin no longer looks playable";
        // The button's picture is tinted down, so it is judged against itself while playable.
        EXPECT_LT(MeanBrightness(*empty, button), 0.6 * playableSpin) << "Spin is dimmed";
        EXPECT_GT(ShareNear(*empty, ScreenArea(app, nextSpin, 4), nextSpinText), 0.015)
            << "the countdown is written under it";
        EXPECT_FALSE(banner.ActiveInHierarchy());
    }

    // Set before the press, so that a video already counts as ready when the offer opens.
    game.ads.VideoReady = true;
    ASSERT_TRUE(engine::ClickAt(game.world, spin)) << "the dimmed Spin still takes a press";
    game.Frames(150);  // the pop-open and the close's fade
    {
        auto offer = game.Shoot("ads-more-spins.png");
        ASSERT_NE(offer, nullptr);
        engine::GameObject& board =
            *game.world.Find("Game/Canvas/UIManager/FirstLevelPanel/MoreSpinPanel/Board");
        ASSERT_TRUE(board.ActiveInHierarchy()) << "out of spins, the offer of spins opens";
        EXPECT_GT(ShareNear(*offer, ScreenArea(app, *board.Find("ADBtn"), 16), Rgb{0x3e, 0xe0, 0xb0}), 0.4)
            << "the mint advert button";
        EXPECT_GT(ShareNear(*offer, ScreenArea(app, *board.Find("Message"), 10), Rgb{0xff, 0xff, 0xff}), 0.01)
            << "the offer is written";
        EXPECT_GT(ShareNear(*offer, ScreenArea(app, *board.Find("Title"), 10), Rgb{0xff, 0xc9, 0x4a}), 0.03)
            << "the gold title";
    }
}

}  // namespace
}  // namespace lumbra
