/*
 * Plays the screen transition that leads into a bonus game, checking the result at chosen moments
 * of simulated time. A start call shows the transition at once, the game's own panel opens about a
 * second later, and the transition then fades and closes. Further tests cover the canvas scaling
 * that the wheel switches, a transition with an unknown name, and the toast that replaces its own
 * timer.
 */
#include <gtest/gtest.h>

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "game/ui/GameTips.h"
#include "support/GameScene.h"

namespace lumbra {
namespace {

class Transition : public testing::GameScene {
  protected:
    void SetUp() override {
        GameScene::SetUp();
        Boot();
        // The panel is looked up only once the scene reports itself loaded, since every test below
        // uses the pointer.
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
        wheel = UIManager::Instance()->GetPanel<UIPanelBase>(GamePanel::WheelPanel);
        ASSERT_NE(wheel, nullptr) << "the scene's wheel screen";
    }

    UIPanelBase* wheel = nullptr;
};

TEST_F(Transition, ABonusGameOpensAfterTheAnimationStarts) {
    GameManager::Instance()->StartWheelGame();
    EXPECT_EQ(GameData::Instance().WheelUseTimes.Value, 1);
    EXPECT_TRUE(Visible("FirstLevelPanel/ChangeScenePanel"));
    EXPECT_TRUE(Visible("FirstLevelPanel/ChangeScenePanel/bg"));
    EXPECT_FALSE(Visible("FirstLevelMask")) << "the transition itself brings no mask";
    EXPECT_EQ(Audio.Sounds, (std::vector<std::string>{"translation"}));

    // The steps add up to 0.9, 1.1 and 1.7 s after the start, one on each side of the opening at 1
    // s and one past the end.
    StepSeconds(0.9);
    EXPECT_FALSE(wheel->IsVisible());
    StepSeconds(0.2);
    EXPECT_TRUE(wheel->IsVisible()) << "the game opens 1 s in";
    EXPECT_TRUE(Visible("FirstLevelMask"));
    StepSeconds(0.6);
    EXPECT_FALSE(Visible("FirstLevelPanel/ChangeScenePanel")) << "closed when the animation ends";
    EXPECT_TRUE(wheel->IsVisible());
    auto* bg = Find("FirstLevelPanel/ChangeScenePanel/bg")->GetComponent<engine::Image>();
    EXPECT_LT(bg->Alpha(), 0.5f) << "faded from 1.2 s on";

    // The next transition starts opaque again.
    UIManager::Instance()->HideUIPanel(GamePanel::WheelPanel);
    GameManager::Instance()->StartCannoGame();
    EXPECT_EQ(GameData::Instance().CannoUseTimes.Value, 1);
    EXPECT_FLOAT_EQ(bg->Alpha(), 1.0f);
}

// On a screen less tall than the reference shape, "expand" widens the canvas; the wheel is laid
// out by width instead, and closing it widens the canvas again.
TEST_F(Transition, TheWheelScalesTheCanvasByWidthUntilItCloses) {
    engine::CanvasScaler& scaler = World->Get<engine::CanvasScaler>();
    scaler.SetScreen({1080, 1620});
    const engine::Vec2 expanded = World->CanvasSize();
    // The expanded canvas keeps the reference height of 1280: 1620 / 1280 gives a scale of 1.2656,
    // and 1080 / 1.2656 is 853.3 wide.
    ASSERT_NEAR(expanded.x, 853.3f, 0.1f);

    GameManager::Instance()->StartCannoGame();
    EXPECT_EQ(World->CanvasSize(), expanded) << "only the wheel changes the scaling";
    // Lets the cannon transition finish before the wheel's begins.
    StepSeconds(2);

    GameManager::Instance()->StartWheelGame();
    // The mode changes with the start call, before the wheel is visible. Matching the width gives
    // a scale of 1080 / 720 = 1.5, so the height becomes 1620 / 1.5 = 1080.
    EXPECT_EQ(scaler.Mode(), engine::CanvasScaleMode::MatchWidthOrHeight);
    EXPECT_NEAR(World->CanvasSize().x, 720, 0.01f);
    EXPECT_NEAR(World->CanvasSize().y, 1080, 0.01f);
    StepSeconds(2);
    ASSERT_TRUE(wheel->IsVisible());
    EXPECT_NEAR(Find("FirstLevelPanel")->GetTransform().Size().x, 720, 0.01f) << "the screens lay out by it";

    UIManager::Instance()->HideUIPanel(GamePanel::WheelPanel);
    EXPECT_EQ(scaler.Mode(), engine::CanvasScaleMode::Expand);
    EXPECT_EQ(World->CanvasSize(), expanded);
}

TEST_F(Transition, AnUnknownNameClosesWithoutOpeningAGame) {
    UIManager::Instance()->Show(GamePanel::ChangeScenePanel, "mystery");
    StepSeconds(2);
    EXPECT_FALSE(Visible("FirstLevelPanel/ChangeScenePanel"));
    EXPECT_FALSE(wheel->IsVisible());
    EXPECT_FALSE(Visible("FirstLevelMask"));
}

TEST_F(Transition, TheToastShowsForTwoSeconds) {
    AnnexGame::Instance().DoGameTip("not enough.");
    engine::GameObject* tip = World->Find("MyCanvas/GameTip");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->ActiveSelf());
    EXPECT_EQ(tip->Find("Value")->GetComponent<engine::Text>()->GetText(), "not enough.");
    // The second tip comes at 1.5 s. At 3.0 s the first would be long over but the second is only
    // 1.5 s old; at 3.6 s it is 2.1 s old and gone.
    StepSeconds(1.5);
    AnnexGame::Instance().DoGameTip("again");
    StepSeconds(1.5);
    EXPECT_TRUE(tip->ActiveSelf()) << "a new tip restarts the two seconds";
    StepSeconds(0.6);
    EXPECT_FALSE(tip->ActiveSelf());
}

}  // namespace
}  // namespace lumbra
