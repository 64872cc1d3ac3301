#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/UiTestDriver.h"
#include "game/GameManager.h"
#include "game/windowed/Screenshots.h"
#include "game/windowed/WindowedGame.h"

namespace lumbra {
namespace {

using testing::Rgb;
using testing::ScreenArea;
using testing::ShareNear;
using testing::WindowedRunRequested;

// The wheel mid-spin, drawn: its coloured segments, the zodiac medallions on them and the coral
// pointer are on screen, and the disc is caught between two resting angles.
TEST(GameWindowed, TheWheelMidSpinShowsItsSegmentsSignsAndPointer) {
    if (!WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    testing::WindowedGame game;
    ASSERT_TRUE(game.RunPastLoading());
    GameManager::Instance()->StartWheelGame();
    game.Frames(200);  // the transition (1 s), the pause before the spin (0.5 s), 1.8 s of turning
    auto shot = game.Shoot("wheel-spin.png");
    ASSERT_NE(shot, nullptr);

    const std::string panel = "Game/Canvas/UIManager/FirstLevelPanel/WheelPanel/";
    engine::GameObject& disc = *game.world.Find(panel + "Wheel/normal");
    ASSERT_TRUE(disc.ActiveInHierarchy());
    const float angle = disc.GetTransform().LocalEulerAngles().z;
    EXPECT_GT(angle, 360.0f) << "still turning";
    EXPECT_LT(angle, 1440.0f) << "still turning";

    const SDL_Rect wheel = ScreenArea(*game.app, disc, 20);
    double segments = 0;
    for (Rgb colour :
         {Rgb{0xff, 0x6b, 0x6b}, Rgb{0x3e, 0xe0, 0xb0}, Rgb{0xff, 0xc9, 0x4a}, Rgb{0x8a, 0x5c, 0xff}}) {
        const double share = ShareNear(*shot, wheel, colour);
        EXPECT_GT(share, 0.03) << "a segment colour is missing";
        segments += share;
    }
    EXPECT_GT(segments, 0.2) << "the disc is mostly its segments";
    EXPECT_GT(ShareNear(*shot, wheel, {0x3a, 0x31, 0x70}), 0.01) << "the signs' violet medallions";

    const SDL_Rect pointer = ScreenArea(*game.app, *game.world.Find(panel + "Wheel/Pointer"), 10);
    EXPECT_GT(ShareNear(*shot, pointer, {0xff, 0x6b, 0x6b}), 0.1) << "the coral pointer";

    // The wheel at rest and the ring offered: five gold-rimmed multipliers and the pink button.
    engine::GameObject& spin = *game.world.Find(panel + "SpinBtn");
    for (int i = 0; i < 600 && !spin.ActiveInHierarchy(); ++i) {
        game.Frames(1);
    }
    ASSERT_TRUE(spin.ActiveInHierarchy());
    game.Frames(30);
    auto ring = game.Shoot("wheel-ring.png");
    ASSERT_NE(ring, nullptr);
    EXPECT_GT(
        ShareNear(*ring, ScreenArea(*game.app, *game.world.Find(panel + "OutWheel"), 0), {0xff, 0xc9, 0x4a}),
        0.03)
        << "the ring's gold rims and labels";
    EXPECT_GT(ShareNear(*ring, ScreenArea(*game.app, spin, 10), {0xff, 0x6f, 0xae}), 0.1)
        << "the pink button";

    // The ring spun and the prize shown: the sign's medallion and its gold line over the dimmed wheel.
    ASSERT_TRUE(engine::ClickAt(game.world, spin));
    engine::GameObject& effect = *game.world.Find(panel + "Effect");
    for (int i = 0; i < 1200 && !effect.ActiveInHierarchy(); ++i) {
        game.Frames(1);
    }
    ASSERT_TRUE(effect.ActiveInHierarchy());
    game.Frames(40);  // the pop-up has grown to its size
    auto prize = game.Shoot("wheel-prize.png");
    ASSERT_NE(prize, nullptr);
    EXPECT_GT(ShareNear(*prize, ScreenArea(*game.app, *game.world.Find(panel + "Effect/img/Icon"), 30),
                        {0x3a, 0x31, 0x70}),
              0.1)
        << "the prize medallion";
    const std::string line = panel + "Effect/img/" + std::to_string(4000) + "/2";
    ASSERT_TRUE(game.world.Find(line)->ActiveInHierarchy()) << "the scripted first prize: aries x2";
    EXPECT_GT(ShareNear(*prize, ScreenArea(*game.app, *game.world.Find(line), 0), {0xff, 0xc9, 0x4a}), 0.02)
        << "the prize line";
}

}  // namespace
}  // namespace lumbra
