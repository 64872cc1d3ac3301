#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiTestDriver.h"
#include "game/GameManager.h"
#include "game/cannon/CannonPanel.h"
#include "game/cannon/Plane.h"
#include "game/ui/UIManager.h"
#include "game/windowed/Screenshots.h"
#include "game/windowed/WindowedGame.h"

namespace lumbra {
namespace {

using testing::MeanBrightness;
using testing::Rgb;
using testing::ScreenArea;
using testing::ShareNear;

// The flying plane of a lane whose picture lies wholly on the canvas, if any.
engine::GameObject* PlaneInView(CannonPanel& panel, CannonPanel::Size size, engine::Vec2 canvas) {
    for (const auto& child : panel.Lane(size)->Children()) {
        auto* plane = child->GetComponent<Plane>();
        if (plane == nullptr || !plane->Flying()) {
            continue;
        }
        const engine::Rect bounds = engine::CanvasBounds(child->Child(0).GetTransform());
        if (bounds.x > -canvas.x / 2 + 10 && bounds.x + bounds.width < canvas.x / 2 - 10) {
            return &child->Child(0);
        }
    }
    return nullptr;
}

// The cannon mid-play in a real window: planes crossing the sky, a ball on its way up, the gun,
// the bullets left; then the result screen with the total.
TEST(CannonWindowed, TheGameMidPlayAndItsResult) {
    if (!testing::WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    testing::WindowedGame game;
    ASSERT_TRUE(game.RunPastLoading());
    GameManager::Instance()->StartCannoGame();
    game.Frames(60 + 90);  // the transition, then a second and a half of planes
    auto* panel = UIManager::Instance()->GetPanel<CannonPanel>(GamePanel::CannonPanel);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsVisible());
    ASSERT_TRUE(engine::ClickAt(game.world, *panel->Gun()));
    game.Frames(40);  // the ball is on its way up
    engine::SdlApp& app = *game.app;
    const engine::Vec2 canvas = game.world.CanvasSize();
    engine::GameObject* big = PlaneInView(*panel, CannonPanel::Size::Big, canvas);
    engine::GameObject* middle = PlaneInView(*panel, CannonPanel::Size::Middle, canvas);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(middle, nullptr);
    {
        auto shot = game.Shoot("cannon-during.png");
        ASSERT_NE(shot, nullptr);
        EXPECT_GT(ShareNear(*shot, ScreenArea(app, *big, 8), Rgb{0xff, 0x6b, 0x6b}), 0.1)
            << "a coral big plane";
        EXPECT_GT(ShareNear(*shot, ScreenArea(app, *middle, 6), Rgb{0x3e, 0xe0, 0xb0}), 0.1)
            << "a mint middle plane";
        // The gold trims are thin: about 5 % of the gun's box, a little less where its copy is split
        // into opaque and blended parts.
        EXPECT_GT(ShareNear(*shot, ScreenArea(app, *panel->Gun(), 20), Rgb{0xff, 0xc9, 0x4a}), 0.03)
            << "the gun's gold carriage";
        engine::GameObject& sky = *panel->GetGameObject().Find("Sky");
        const SDL_Rect whole = ScreenArea(app, sky, 0);
        EXPECT_GT(MeanBrightness(*shot, {whole.x, whole.y + whole.h * 3 / 4, whole.w, whole.h / 8}), 60)
            << "the sky glows towards the horizon";
        EXPECT_GT(ShareNear(*shot, ScreenArea(app, *panel->GetGameObject().Find("CannoCount/value"), 10),
                            Rgb{0xf4, 0xf1, 0xff}),
                  0.03)
            << "the bullets left are written";
    }
    for (int i = 0; i < 4; ++i) {
        engine::ClickAt(game.world, *panel->Gun());
        game.Frames(31);
    }
    game.ads.VideoReady = true;
    for (int i = 0; i < 600 && !UIManager::Instance()->CheckPanelIsOpen(GamePanel::MoreCannonPanel); ++i) {
        game.Frames(1);
    }
    ASSERT_TRUE(UIManager::Instance()->CheckPanelIsOpen(GamePanel::MoreCannonPanel));
    game.Frames(150);  // the pop-open and the close's fade
    {
        auto shot = game.Shoot("ads-more-bullets.png");
        ASSERT_NE(shot, nullptr);
        engine::GameObject& board =
            *game.world.Find("Game/Canvas/UIManager/SecondLevelPanel/MoreCannonPanel/Board");
        EXPECT_GT(ShareNear(*shot, ScreenArea(app, *board.Find("ADBtn"), 16), Rgb{0x3e, 0xe0, 0xb0}), 0.4)
            << "the mint advert button";
        EXPECT_GT(ShareNear(*shot, ScreenArea(app, *board.Find("Close"), 16), Rgb{0x8a, 0x80, 0xc0}), 0.4)
            << "the muted decline";
        ASSERT_TRUE(engine::ClickAt(game.world, *board.Find("Close")));
    }
    for (int i = 0; i < 600 && !UIManager::Instance()->CheckPanelIsOpen(GamePanel::CannonResultPanel); ++i) {
        game.Frames(1);
    }
    ASSERT_TRUE(UIManager::Instance()->CheckPanelIsOpen(GamePanel::CannonResultPanel));
    game.Frames(150);  // the pop-open and the close's fade
    {
        auto shot = game.Shoot("cannon-result.png");
        ASSERT_NE(shot, nullptr);
        engine::GameObject& result =
            *game.world.Find("Game/Canvas/UIManager/SecondLevelPanel/CannonResultPanel");
        EXPECT_GT(ShareNear(*shot, ScreenArea(app, *result.Find("Board/Close"), 16), Rgb{0xff, 0xc9, 0x4a}),
                  0.4)
            << "the gold collect button";
        EXPECT_GT(ShareNear(*shot, ScreenArea(app, *result.Find("Board/Value"), 10), Rgb{0xff, 0xc9, 0x4a}),
                  0.03)
            << "the total in gold";
    }
}

}  // namespace
}  // namespace lumbra
