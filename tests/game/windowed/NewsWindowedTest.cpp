#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/services/GameServices.h"
#include "game/windowed/Screenshots.h"
#include "game/windowed/WindowedGame.h"

namespace lumbra {
namespace {

using testing::ScreenArea;
using testing::ShareGold;
using testing::ShareNear;

class TwoMessages : public IMarqueeService {
  public:
    void FetchMarquee(const Done& done) override { done({"Welcome to Lumbra", "Lotto draw at noon"}); }
};

// The news as it scrolls under the top bar: a dark inset board trimmed in gold, its message
// written inside it.
TEST(GameWindowed, TheNewsBannerIsAGoldTrimmedInset) {
    if (!testing::WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    testing::WindowedGame game;
    TwoMessages news;
    game.world.Get<GameServices>().SetMarquee(news);
    ASSERT_TRUE(game.RunPastLoading());
    game.Frames(150);  // faded in, the first message a quarter of its way across

    engine::GameObject& banner = *game.world.Find("Game/Canvas/UIManager/BasePanel/MainPanel/Banner");
    ASSERT_TRUE(banner.ActiveInHierarchy());
    auto shot = game.Shoot("main-news.png");
    ASSERT_NE(shot, nullptr);
    engine::SdlApp& app = *game.app;
    const SDL_Rect board = ScreenArea(app, *banner.Find("Board"), 0);
    EXPECT_GT(ShareGold(*shot, board), 0.05) << "the gold trim";
    EXPECT_GT(ShareNear(*shot, board, {0x1f, 0x1a, 0x44}), 0.4) << "the dark inset";
    EXPECT_GT(ShareNear(*shot, ScreenArea(app, *banner.Find("Messages/Text"), 0), {0xcf, 0xc8, 0xf5}), 0.01)
        << "the message";
}

}  // namespace
}  // namespace lumbra
