/*
 * Plays a generated clip through the advert player inside the running windowed game and checks it
 * twice, by screenshot pixel and by object state: once mid-clip and once after it has ended. The
 * order matters, since the second half relies on the frames already run in the first.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "framework/ads/AdVideoPlayer.h"
#include "game/windowed/Screenshots.h"
#include "game/windowed/WindowedGame.h"

namespace lumbra {
namespace {

// The house advert drawn over the running game: the clip's frames over the whole screen with
// the countdown in its corner, then, once it has run, the close button.
TEST(AdvertWindowed, TheHouseAdvertPlaysFullScreenWithItsCountdownThenOffersClose) {
    // Skips before WindowedGame is built, so an ordinary test run never starts the game here.
    if (!testing::WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    testing::WindowedGame game;
    ASSERT_TRUE(game.RunPastLoading());
    engine::GameObject* canvas = game.world.Find("Game/Canvas");
    ASSERT_NE(canvas, nullptr);
    Vrel::AdVideoPlayer& player = Vrel::AdVideoPlayer::Create(game.world, canvas);
    const std::string bytes = engine::VideoClip::Write(3, 30, "house advert");
    const engine::VideoClip clip = *engine::VideoClip::Read(bytes);
    bool closed = false;
    ASSERT_TRUE(player.PlayWithUrl(bytes, "", "https://example.com/game", [&closed] { closed = true; }));
    game.Frames(60);

    engine::GameObject& root = player.GetGameObject();
    engine::VideoPlayer& video = *root.Find("Video")->GetComponent<engine::VideoPlayer>();
    ASSERT_TRUE(player.mIsShowing);
    engine::SurfaceHandle playing = game.Shoot("advert_playing.png");
    ASSERT_NE(playing, nullptr);
    const SDL_Rect middle = testing::ScreenArea(*game.app, *root.Find("Video"), 0.45f);
    // The expected colour comes from the frame the player reports now, so the test does not depend
    // on exactly which frame 60 steps reach.
    const engine::Color expected = clip.FrameColor(video.frame());
    const testing::Rgb shown = testing::PixelAt(*playing, middle.x + middle.w / 2, middle.y + middle.h / 2);
    // Channels are scaled to 0-255 and may differ by 24: an expected 0.5 is 127.5, so 104 to 151
    // pass.
    EXPECT_NEAR(shown.r, expected.r * 255, 24);
    EXPECT_NEAR(shown.g, expected.g * 255, 24);
    EXPECT_NEAR(shown.b, expected.b * 255, 24);
    EXPECT_TRUE(root.Find("Cool")->ActiveInHierarchy());
    // ActiveSelf shows that the button itself is switched off, not merely hidden by a parent.
    EXPECT_FALSE(root.Find("Close")->ActiveSelf());

    game.Frames(150);
    ASSERT_TRUE(player.mIsOver);
    engine::SurfaceHandle over = game.Shoot("advert_over.png");
    ASSERT_NE(over, nullptr);
    EXPECT_TRUE(root.Find("Close")->ActiveInHierarchy());
    EXPECT_FALSE(root.Find("Cool")->ActiveSelf());
    // The clip's end alone must not run the close callback.
    EXPECT_FALSE(closed);
}

}  // namespace
}  // namespace lumbra
