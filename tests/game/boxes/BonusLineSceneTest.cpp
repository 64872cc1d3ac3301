#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/UiTestDriver.h"
#include "game/boxes/BoxPanel.h"
#include "game/slots/SlotsManager.h"
#include "game/support/GameScene.h"
#include "game/ui/ChangeScenePanel.h"

namespace lumbra {
namespace {

constexpr const char* kSpin = "Game/Canvas/UIManager/BasePanel/SlotsPanel/Spin";
constexpr const char* kBoxes = "Game/Canvas/UIManager/FirstLevelPanel/BoxPanel";

class BonusLine : public testing::GameScene {};

// The whole road of a bonus line: the slot machine lands three boxes, the transition plays, the
// box game opens over the machine with its music, and closing it brings back the machine and
// its music, ready for the next spin.
TEST_F(BonusLine, ABoxLineOpensTheBoxGameThroughTheTransitionAndComesBack) {
    Boot();
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    auto& boxes = *World->Find(kBoxes)->GetComponent<BoxPanel>();
    // The shipped tables script a new player's first four lines; the fourth is the boxes.
    for (int spin = 1; spin <= 3; ++spin) {
        ASSERT_TRUE(engine::Click(*World, kSpin));
        ASSERT_TRUE(StepUntil([] { return !SlotsManager::IsRunning; }, 10));
        ASSERT_TRUE(StepUntil([&] { return !Visible("FirstLevelPanel/ChangeScenePanel"); }, 5));
        StepSeconds(1);
        if (GameRewardManager::Instance().SlotsResult.RewardCode == CellCode::Wheel) {
            ASSERT_TRUE(PlayOutFirstWheelGame());
        }
    }
    EXPECT_FALSE(boxes.IsVisible());
    Audio.Music.clear();
    ASSERT_TRUE(engine::Click(*World, kSpin));
    EXPECT_EQ(GameRewardManager::Instance().SlotsResult.RewardCode, CellCode::Box);
    ASSERT_TRUE(StepUntil([&] { return Visible("FirstLevelPanel/ChangeScenePanel"); }, 10));
    EXPECT_EQ(GameData::Instance().BoxUseTimes.Value, 1);
    EXPECT_EQ(Find("FirstLevelPanel/ChangeScenePanel")->GetComponent<ChangeScenePanel>()->panel,
              "luckystars");
    EXPECT_FALSE(boxes.IsVisible()) << "the game waits for the transition";
    ASSERT_TRUE(StepUntil([&] { return boxes.IsVisible(); }, 1.2));
    EXPECT_EQ(Audio.Music, (std::vector<std::string>{"bg_box"}));
    EXPECT_TRUE(Visible("BasePanel/SlotsPanel")) << "the machine stays under the game";
    ASSERT_TRUE(StepUntil([&] { return !Visible("FirstLevelPanel/ChangeScenePanel"); }, 2));
    EXPECT_TRUE(boxes.IsVisible());

    const std::int32_t coinsBefore = GameData::Instance().Coin.Value;
    ASSERT_TRUE(engine::Click(*World, std::string(kBoxes) + "/BoxParent/Box0"));
    ASSERT_TRUE(StepUntil([&] { return boxes.CanClose(); }, 2));
    ASSERT_TRUE(engine::Click(*World, std::string(kBoxes) + "/Close"));
    EXPECT_FALSE(boxes.IsVisible());
    EXPECT_EQ(Audio.Music, (std::vector<std::string>{"bg_box", "bg_slot"}));
    EXPECT_FALSE(Visible("FirstLevelMask"));
    EXPECT_GE(GameData::Instance().Coin.Value, coinsBefore);

    ASSERT_TRUE(StepUntil([] { return !SlotsManager::IsRunning; }, 5));
    const std::int32_t spinsLeft = GameData::Instance().SpinTimes.Value;
    ASSERT_TRUE(engine::Click(*World, kSpin)) << "the machine takes the next spin";
    EXPECT_TRUE(SlotsManager::IsRunning);
    EXPECT_EQ(GameData::Instance().SpinTimes.Value, spinsLeft - 1);
}

}  // namespace
}  // namespace lumbra
