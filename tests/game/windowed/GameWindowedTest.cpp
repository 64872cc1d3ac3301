#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/UiTestDriver.h"
#include "game/data/GameData.h"
#include "game/slots/Cell.h"
#include "game/slots/Reel.h"
#include "game/slots/SlotsPanel.h"
#include "game/ui/MainPanel.h"
#include "game/windowed/Screenshots.h"
#include "game/windowed/WindowedGame.h"

namespace lumbra {
namespace {

using testing::Rgb;
using testing::ScreenArea;
using testing::ShareDarkerThan;
using testing::ShareNear;
using testing::WindowedRunRequested;

constexpr Rgb kGold{0xff, 0xc9, 0x4a};
constexpr Rgb kMint{0x3e, 0xe0, 0xb0};
constexpr Rgb kWhite{0xff, 0xff, 0xff};
constexpr Rgb kNoPrizeViolet{0x4a, 0x42, 0x82};  // the "no prize" pebble, between its two shades

// The loading screen, then the main screen at rest, each read from a screenshot of a real window.
TEST(GameWindowed, TheLoadingScreenThenTheMainScreenAtRest) {
    if (!WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    testing::WindowedGame game;
    engine::GameObject& loading = *game.world.Find("Game/Canvas/UIManager/FirstLevelPanel/LoadingPanel");
    engine::GameObject& logo = *loading.Find("Board/Logo");
    engine::GameObject& slots = *game.world.Find("Game/Canvas/UIManager/BasePanel/SlotsPanel");
    engine::GameObject& reelArea = *slots.Find("Reels");
    game.Frames(30);
    {
        auto shot = game.Shoot("game-loading.png");
        ASSERT_NE(shot, nullptr);
        EXPECT_GT(ShareNear(*shot, ScreenArea(*game.app, logo, 110), kGold), 0.5) << "the logo's star";
        EXPECT_GT(ShareNear(*shot, ScreenArea(*game.app, *loading.Find("Percent"), 10), kGold), 0.03)
            << "the percentage";
        EXPECT_GT(ShareNear(*shot, ScreenArea(*game.app, *loading.Find("Progress/Bar"), 0), kMint), 0.01)
            << "the bar has started";
        EXPECT_LT(ShareNear(*shot, ScreenArea(*game.app, *slots.Find("Spin"), 20), {0xff, 0x6f, 0xae}), 0.01)
            << "the loading screen covers the game";
    }

    ASSERT_TRUE(game.RunPastLoading());
    auto shot = game.Shoot("game-main.png");
    ASSERT_NE(shot, nullptr);
    engine::SdlApp& app = *game.app;
    // The reel window is a dark inset: no light box behind the symbols (a sprite that failed to
    // load would be drawn as a flat white shape and show up here too).
    EXPECT_LT(ShareNear(*shot, ScreenArea(app, reelArea, 20), {0xf4, 0xf1, 0xff}), 0.02);
    EXPECT_GT(ShareDarkerThan(*shot, ScreenArea(app, reelArea, 20), 0x60), 0.6);
    // The resting line: a gold coin, the dim "no prize" pebble, the gold sack.
    const auto& reels = slots.GetComponent<SlotsPanel>()->Reels();
    const auto payCell = [&](std::size_t reel) -> engine::GameObject& {
        return reels[reel]->PayLineCell().GetGameObject();
    };
    EXPECT_GT(ShareNear(*shot, ScreenArea(app, payCell(0), 50), kGold), 0.2) << "small coin";
    EXPECT_LT(ShareNear(*shot, ScreenArea(app, payCell(1), 50), kGold), 0.01) << "no gold on the blank";
    EXPECT_GT(ShareNear(*shot, ScreenArea(app, payCell(1), 50), kNoPrizeViolet), 0.2) << "the pebble";
    EXPECT_GT(ShareNear(*shot, ScreenArea(app, payCell(2), 50), kGold), 0.15) << "the sack of coins";
    // The counters carry their icons.
    engine::GameObject& main = *game.world.Find("Game/Canvas/UIManager/BasePanel/MainPanel");
    EXPECT_GT(ShareNear(*shot, ScreenArea(app, *main.Find("Coin/Icon"), 14), kGold), 0.15) << "coin icon";
    EXPECT_GT(ShareNear(*shot, ScreenArea(app, *main.Find("Ticket/Icon"), 14), kMint), 0.1) << "ticket icon";
    EXPECT_GT(ShareNear(*shot, ScreenArea(app, *main.Find("SpinTimes/Icon"), 14), kMint), 0.1) << "spin icon";
    // The hint hand is up on Spin.
    EXPECT_GT(ShareNear(*shot, ScreenArea(app, *main.Find("Guides/spinFinger"), 10), kWhite), 0.1)
        << "the hint hand";
}

// A forced hint: the lotto button revealed under the mask, the hand on it, the rest dimmed.
TEST(GameWindowed, TheLottoHintPointsAtItsButton) {
    if (!WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    testing::WindowedGame game;
    ASSERT_TRUE(game.RunPastLoading());
    engine::GameObject& main = *game.world.Find("Game/Canvas/UIManager/BasePanel/MainPanel");
    GameData::Instance().Ticket.AddValue(2, ShowType::Update);
    main.GetComponent<MainPanel>()->CheckLottoBtn();
    ASSERT_TRUE(main.Find("Guides/LottoFinger")->ActiveInHierarchy());
    game.Frames(30);
    auto shot = game.Shoot("main-hint.png");
    ASSERT_NE(shot, nullptr);
    engine::SdlApp& app = *game.app;
    EXPECT_GT(ShareNear(*shot, ScreenArea(app, *main.Find("LottoBtn"), 20), kMint), 0.06) << "the lotto ball";
    EXPECT_GT(ShareNear(*shot, ScreenArea(app, *main.Find("Guides/LottoFinger"), 10), kWhite), 0.1)
        << "the hand";
    EXPECT_LT(
        ShareNear(*shot,
                  ScreenArea(app, *game.world.Find("Game/Canvas/UIManager/BasePanel/SlotsPanel/Spin"), 20),
                  {0xff, 0x6f, 0xae}),
        0.05)
        << "Spin is dimmed under the mask";
}

// The settings screen over the main screen.
TEST(GameWindowed, TheSettingsScreen) {
    if (!WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    testing::WindowedGame game;
    ASSERT_TRUE(game.RunPastLoading());
    ASSERT_TRUE(engine::Click(game.world, "Game/Canvas/UIManager/BasePanel/MainPanel/SettingBtn"));
    game.Frames(60);
    auto shot = game.Shoot("settings.png");
    ASSERT_NE(shot, nullptr);
    engine::GameObject& panel = *game.world.Find("Game/Canvas/UIManager/FirstLevelPanel/SettingPanel");
    EXPECT_GT(ShareNear(*shot, ScreenArea(*game.app, *panel.Find("Title"), 10), kGold), 0.05) << "the title";
    EXPECT_GT(ShareNear(*shot, ScreenArea(*game.app, *panel.Find("Close"), 12), {0xff, 0x6b, 0x6b}), 0.3)
        << "the close button";
    EXPECT_GT(ShareNear(*shot, ScreenArea(*game.app, *panel.Find("Music/On"), 8), kMint), 0.5) << "music on";
}

}  // namespace
}  // namespace lumbra
