/*
 * Fills GameData's own keys (LottoData) and the reference keys (RewardLottoData), opens the reward
 * panel and reads the verdict on each of its three boards. The fixture boots the game and waits
 * until it has loaded, because the test needs the game data and UIManager in place.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/support/GameScene.h"

namespace lumbra {
namespace {

constexpr const char* kLocalResult = "SecondLevelPanel/LottoRewardPanel/Board/";

class LottoRewardPanelScene : public testing::GameScene {
  protected:
    void SetUp() override {
        GameScene::SetUp();
        Boot();
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    }
};

// The old local keys against the day's reference keys: a drawn day says Win or Lose (and the
// daily key starts afresh), a day not yet drawn waits.
TEST_F(LottoRewardPanelScene, EachLocalKeyIsComparedWithItsDaysReference) {
    GameData& data = GameData::Instance();
    // Both sides are set before Show, and the texts are read after it with no frame stepped, so
    // the panel has to compare while it opens.
    data.LottoData.DailyData = {70, "1234"};
    data.RewardLottoData.DailyData = {70, "1234"};
    data.LottoData.WeekData = {70, "5555"};
    data.RewardLottoData.WeekData = {70, "6666"};
    // The values agree here, but the first numbers differ: 69 against 70. That alone keeps the
    // month waiting, while the daily and weekly pairs, 70 on both sides, are judged by value.
    data.LottoData.MonthData = {69, "7777"};
    data.RewardLottoData.MonthData = {70, "7777"};
    UIManager::Instance()->Show(GamePanel::LottoRewardPanel);
    const std::string root = kLocalResult;
    EXPECT_EQ(TextOf(root + "DailyLotto/Value"), "your key : 1234");
    EXPECT_EQ(TextOf(root + "DailyLotto/RewardValue"), "reward key : 1234");
    EXPECT_TRUE(Visible(root + "DailyLotto/Result"));
    EXPECT_EQ(TextOf(root + "DailyLotto/Result"), "Win");
    EXPECT_EQ(data.LottoData.DailyData, LottoModel{}) << "a drawn daily key starts afresh";
    EXPECT_EQ(TextOf(root + "WeekLotto/Result"), "Lose");
    EXPECT_EQ(data.LottoData.WeekData.Value, "5555");
    EXPECT_EQ(TextOf(root + "MonthLotto/RewardValue"), "Waiting for the lottery");
    EXPECT_FALSE(Visible(root + "MonthLotto/Result"));
    StepSeconds(0.6);  // the pop-open effect
    ASSERT_TRUE(engine::Click(*World, "Game/Canvas/UIManager/" + root + "Close"));
    StepFrame();
    EXPECT_FALSE(UIManager::Instance()->CheckPanelIsOpen(GamePanel::LottoRewardPanel));
}

}  // namespace
}  // namespace lumbra
