#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/UiTestDriver.h"
#include "game/windowed/Screenshots.h"
#include "game/windowed/WindowedGame.h"

namespace lumbra {
namespace {

using testing::PixelAt;
using testing::Rgb;
using testing::ScreenArea;
using testing::WindowedRunRequested;

bool NearMessageColour(Rgb p) {
    return std::abs(p.r - 0xcf) <= 40 && std::abs(p.g - 0xc8) <= 40 && std::abs(p.b - 0xf5) <= 40;
}

// The settings message, wrapped: its text fills several lines of the view and stops short of the
// view's right edge, where a line cut by the mask would leave half a glyph.
TEST(GameWindowed, TheSettingsMessageWrapsInsideItsView) {
    if (!WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    testing::WindowedGame game;
    ASSERT_TRUE(game.RunPastLoading());
    ASSERT_TRUE(engine::Click(game.world, "Game/Canvas/UIManager/BasePanel/MainPanel/SettingBtn"));
    game.Frames(60);
    auto shot = game.Shoot("game-settings.png");
    ASSERT_NE(shot, nullptr);
    engine::GameObject& view =
        *game.world.Find("Game/Canvas/UIManager/FirstLevelPanel/SettingPanel/Message/Scroll View/Viewport");
    const SDL_Rect area = ScreenArea(*game.app, view, 0);
    int rows = 0;
    int rightmost = area.x;
    for (int y = area.y; y < area.y + area.h; ++y) {
        bool lit = false;
        for (int x = area.x; x < area.x + area.w; ++x) {
            if (NearMessageColour(PixelAt(*shot, x, y))) {
                lit = true;
                rightmost = std::max(rightmost, x);
            }
        }
        rows += lit ? 1 : 0;
    }
    EXPECT_GT(rows, area.h / 3) << "the message covers only " << rows << " of " << area.h << " rows";
    EXPECT_LT(rightmost, area.x + area.w - 2) << "text reaches the edge of the view";
}

}  // namespace
}  // namespace lumbra
