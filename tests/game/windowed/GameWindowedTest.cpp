#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/windowed/Screenshots.h"
#include "game/windowed/WindowedGame.h"

namespace lumbra {
namespace {

using testing::Rgb;
using testing::ScreenArea;
using testing::ShareNear;
using testing::WindowedRunRequested;

// The loading screen, then the main screen, each read from a screenshot of a real window.
TEST(GameWindowed, TheLoadingScreenThenTheMainScreen) {
    if (!WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    testing::WindowedGame game;
    const Rgb gold{0xff, 0xc9, 0x4a};
    const Rgb reels{0xf4, 0xf1, 0xff};
    engine::GameObject& logo =
        *game.world.Find("Game/Canvas/UIManager/FirstLevelPanel/LoadingPanel/Board/Logo");
    engine::GameObject& reelArea = *game.world.Find("Game/Canvas/UIManager/BasePanel/SlotsPanel/Reels");
    game.Frames(30);
    {
        auto shot = game.Shoot("game-loading.png");
        ASSERT_NE(shot, nullptr);
        EXPECT_GT(ShareNear(*shot, ScreenArea(*game.app, logo, 110), gold), 0.9) << "the loading logo";
        EXPECT_LT(ShareNear(*shot, ScreenArea(*game.app, reelArea, 20), reels), 0.05)
            << "the loading screen covers the game";
    }

    ASSERT_TRUE(game.RunPastLoading());
    auto shot = game.Shoot("game-main.png");
    ASSERT_NE(shot, nullptr);
    EXPECT_GT(ShareNear(*shot, ScreenArea(*game.app, reelArea, 20), reels), 0.5)
        << "the reels, between their symbols";
    // The reels' small coins share the logo's gold, so "gone" is: no longer mostly gold.
    EXPECT_LT(ShareNear(*shot, ScreenArea(*game.app, logo, 110), gold), 0.5) << "the loading screen is gone";
}

}  // namespace
}  // namespace lumbra
