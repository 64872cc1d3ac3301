/*
 * Checks on a booted scene when the timer started by SetFullTimer clears IsFullCoolTime. Each test
 * sets the flag itself, starts the timer and steps the scene past the expected end.
 */
#include <gtest/gtest.h>

#include "game/ads/FullADManager.h"
#include "support/GameScene.h"

namespace lumbra {
namespace {

class InterstitialCoolDown : public testing::GameScene {
  protected:
    void SetUp() override {
        GameScene::SetUp();
        Boot();
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
        // The step lengths in the tests are written for 30 seconds, so another value stops the
        // set-up here.
        ASSERT_EQ(GameData::Instance().GameConfig.InsertAdCD, 30) << "the shipped tables' cool-down";
        full = &World->Get<FullADManager>();
    }

    FullADManager* full = nullptr;
};

TEST_F(InterstitialCoolDown, EndsTheConfiguredSecondsAfterTheTimerStarts) {
    full->IsFullCoolTime = true;
    GameManager::Instance()->SetFullTimer();
    StepSeconds(29.9);
    EXPECT_TRUE(full->IsFullCoolTime);
    StepSeconds(0.2);
    EXPECT_FALSE(full->IsFullCoolTime);
}

// A second interstitial closing 20 s into the first cool-down gets its own full 30 s.
TEST_F(InterstitialCoolDown, ARestartedTimerIsNotCutShortByTheEarlierOne) {
    full->IsFullCoolTime = true;
    GameManager::Instance()->SetFullTimer();
    StepSeconds(20);
    GameManager::Instance()->SetFullTimer();
    // This is 35 s after the first start but only 15 s after the second; the next 15.1 s reach
    // 30.1 s, just past the second timer's end.
    StepSeconds(15);
    EXPECT_TRUE(full->IsFullCoolTime) << "the first timer would have ended it at 30 s";
    StepSeconds(15.1);
    EXPECT_FALSE(full->IsFullCoolTime);
}

TEST_F(InterstitialCoolDown, ANegativeConfiguredCoolDownEndsAtOnce) {
    GameData::Instance().GameConfig.InsertAdCD = -5;
    full->IsFullCoolTime = true;
    GameManager::Instance()->SetFullTimer();
    StepSeconds(0.1);
    EXPECT_FALSE(full->IsFullCoolTime);
}

}  // namespace
}  // namespace lumbra
