#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/UiTestDriver.h"
#include "game/data/GameData.h"
#include "game/ui/UIManager.h"
#include "game/windowed/Screenshots.h"
#include "game/windowed/WindowedGame.h"

namespace lumbra {
namespace {

using testing::Rgb;
using testing::ScreenArea;
using testing::ShareNear;
using testing::WindowedRunRequested;

constexpr const char* kUi = "Game/Canvas/UIManager/";
constexpr Rgb kCardGold{0xff, 0xc9, 0x4a};

// A player on GEMINI with ARIES and TAURUS done, some coins and balls of several kinds.
void MidLadder(testing::WindowedGame& game) {
    game.store.SetInt("levelBtn", 1);  // past the first balls' forced hint
    GameData& data = GameData::Instance();
    data.CurrentLevel.Value = 2;
    game.store.SetInt("level", 2);
    data.ResetCardsState();
    data.Coin.AddValue(200'000, ShowType::Update);
    for (int kind = 0; kind < 12; ++kind) {
        data.AddArcadeBall(kind, 10 + (kind * 7) % 25);
    }
    data.AddArcadeBall(12, 2);
}

// The level list scrolled to the level being played: its entry carries the gold "PLAYING" pill,
// the entries above it are locked.
TEST(GameWindowed, TheLevelListShowsTheLadderAtTheCurrentLevel) {
    if (!WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    testing::WindowedGame game;
    ASSERT_TRUE(game.RunPastLoading());
    MidLadder(game);
    UIManager::Instance()->Show(GamePanel::LevelPanel);
    game.Frames(80);  // the current level's cards open by themselves after 0.5 s
    ASSERT_TRUE(engine::Click(game.world, std::string(kUi) + "SecondLevelPanel/ArcadeCardPanel/Close"));
    game.Frames(90);
    auto shot = game.Shoot("levels-list.png");
    ASSERT_NE(shot, nullptr);
    engine::GameObject& going = *game.world.Find(
        std::string(kUi) + "FirstLevelPanel/LevelPanel/Level/Scroll View/Viewport/Content/Level2/Going");
    EXPECT_GT(ShareNear(*shot, ScreenArea(*game.app, going, 4), kCardGold), 0.4)
        << "the current level is marked";
}

// A card mid-turn: the back of GEMINI's second card swings edge-on over its grey face.
TEST(GameWindowed, TheCardScreenMidAnimation) {
    if (!WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    testing::WindowedGame game;
    ASSERT_TRUE(game.RunPastLoading());
    MidLadder(game);
    GameData& data = GameData::Instance();
    ASSERT_TRUE(data.DoChangeLevelUnlockData());
    UIManager::Instance()->Show(GamePanel::ArcadeCardPanel);
    game.Frames(40);
    ASSERT_TRUE(engine::Click(game.world, std::string(kUi) + "SecondLevelPanel/ArcadeCardPanel/Compose"));
    game.Frames(20);
    auto shot = game.Shoot("levels-cards.png");
    ASSERT_NE(shot, nullptr);
    engine::GameObject& back = *game.world.Find(
        std::string(kUi) + "SecondLevelPanel/ArcadeCardPanel/CardParent/Arcade_2/cards/1/back");
    EXPECT_TRUE(back.ActiveSelf());
    EXPECT_GT(back.GetTransform().LocalEulerAngles().y, 10) << "caught mid-turn";
    EXPECT_LT(back.GetTransform().LocalEulerAngles().y, 80);
}

// The ball screen: twelve medallions with their counts and the sun.
TEST(GameWindowed, TheBallScreenShowsTheCollection) {
    if (!WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    testing::WindowedGame game;
    ASSERT_TRUE(game.RunPastLoading());
    MidLadder(game);
    UIManager::Instance()->Show(GamePanel::ArcadeBallPanel);
    game.Frames(60);
    auto shot = game.Shoot("levels-balls.png");
    ASSERT_NE(shot, nullptr);
    engine::GameObject& ball =
        *game.world.Find(std::string(kUi) + "SecondLevelPanel/ArcadeBallPanel/AllArcade/0/Ball");
    EXPECT_GT(ShareNear(*shot, ScreenArea(*game.app, ball, 10), kCardGold), 0.02)
        << "the medallion's gold rim shows";
}

}  // namespace
}  // namespace lumbra
