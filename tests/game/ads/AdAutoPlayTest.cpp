/*
 * Lets an automatic player run the whole game for ten simulated minutes, once accepting adverts
 * and once declining them. The counts kept by the player, the list of adverts shown and the stored
 * daily allowance must then agree with one another.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/slots/AutoPlayer.h"
#include "game/support/GameScene.h"

namespace lumbra {
namespace {

class AdAutoPlayScene : public testing::GameScene {
  protected:
    void SetUp() override {
        GameScene::SetUp();
        Ads.VideoReady = true;
        // Adverts are answered with success without a test calling Finish, so the long run never
        // waits on one.
        Ads.AnswerAtOnce = AdErrorCode::None;
        Boot();
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    }
    int Count(const std::string& event) const {
        return static_cast<int>(std::count(Session.Events.begin(), Session.Events.end(), event));
    }
};

// Out of spins the player takes the offer, and it watches the bonus games' videos too; every
// video watched is one less of the day's allowance.
TEST_F(AdAutoPlayScene, ThePlayerWatchesTheAdvertsOffered) {
    AutoPlayer& player = AutoPlayer::Attach(*World);
    StepSeconds(600);
    EXPECT_GT(player.Adverts().Watched(), 0);
    EXPECT_GT(Count("ad_success_video_recover_spin"), 0) << "out of spins it took the offer";
    // Interstitials are listed as "full" and do not use up the allowance, so they are taken out
    // before the comparison.
    EXPECT_EQ(
        static_cast<std::int64_t>(Ads.Shown.size() - std::count(Ads.Shown.begin(), Ads.Shown.end(), "full")),
        player.Adverts().Watched());
    // This holds only while the run stays within one day, because a new day renews the allowance.
    EXPECT_EQ(Store.GetInt("totalAdTimes"), GameData::kDailyAdTimes - player.Adverts().Watched());
    EXPECT_GT(player.Spins(), GameData::Instance().GameConfig.StartSpin) << "the offer's spins were played";
}

TEST_F(AdAutoPlayScene, WithAdvertsDeclinedNoVideoIsAskedFor) {
    AutoPlayer& player = AutoPlayer::Attach(*World);
    // Set before the first step, so that no offer is met with the default choice.
    player.DeclineAds = true;
    StepSeconds(600);
    EXPECT_EQ(player.Adverts().Watched(), 0);
    EXPECT_EQ(std::count(Ads.Shown.begin(), Ads.Shown.end(), "video"), 0);
    EXPECT_EQ(Store.GetInt("totalAdTimes"), GameData::kDailyAdTimes);
    EXPECT_GT(player.Spins(), 0);
}

}  // namespace
}  // namespace lumbra
