/*
 * Plays the cannon game in a booted scene, from opening the panel through shots, the offer of more
 * bullets and the result, to the coins held in memory and in the store. The fixture finds the
 * panel once; the tests then either fire the gun by hand over an emptied sky, where timing is
 * exact, or let CannonAutoPlay shoot at planes. The rule checked throughout is that each hit is
 * credited when it lands, so closing, doubling or restarting must not pay that same amount again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/UiTestDriver.h"
#include "game/cannon/Cannon.h"
#include "game/cannon/CannonAutoPlay.h"
#include "game/cannon/CannonPanel.h"
#include "game/cannon/Plane.h"
#include "game/support/GameScene.h"

namespace lumbra {
namespace {

constexpr const char* kGun = "Game/Canvas/UIManager/FirstLevelPanel/CannonPanel/Gun";
constexpr const char* kSky = "Game/Canvas/UIManager/FirstLevelPanel/CannonPanel/Sky";
constexpr const char* kClose = "Game/Canvas/UIManager/SecondLevelPanel/CannonResultPanel/Board/Close";
// Kept without the canvas prefix because Visible takes a path below UIManager, while Click needs
// the full one; DeclineBullets uses both forms.
constexpr const char* kOfferClose = "SecondLevelPanel/MoreCannonPanel/Board/Close";

// Boots the game for each test and reads the cannon screen through its panel, its lanes of planes
// and its balls.
class CannonScene : public testing::GameScene {
  protected:
    void SetUp() override {
        GameScene::SetUp();
        Boot();
        // The panel is looked up after loading has finished; a failed assertion here ends SetUp
        // and keeps the test body from running on a null panel.
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
        panel = UIManager::Instance()->GetPanel<CannonPanel>(GamePanel::CannonPanel);
        ASSERT_NE(panel, nullptr) << "the cannon screen joins the registry at start-up";
    }

    void Open() {
        GameManager::Instance()->StartCannoGame();
        ASSERT_TRUE(StepUntil([&] { return panel->IsVisible(); }, 2));
    }
    bool ResultShown() const { return UIManager::Instance()->CheckPanelIsOpen(GamePanel::CannonResultPanel); }
    bool OfferShown() const { return UIManager::Instance()->CheckPanelIsOpen(GamePanel::MoreCannonPanel); }
    // Declines the offer of more bullets once its close has appeared.
    bool DeclineBullets() {
        return StepUntil([&] { return Visible(kOfferClose); }, 3) &&
               engine::Click(*World, std::string("Game/Canvas/UIManager/") + kOfferClose);
    }
    // Planes parked out of play, so every ball flies to the aim point.
    void EmptySky() {
        for (auto size : {CannonPanel::Size::Small, CannonPanel::Size::Middle, CannonPanel::Size::Big}) {
            panel->Lane(size)->SetActive(false);
        }
    }
    // Walks the children of Balls and counts those in the air, so a ball resting there adds
    // nothing.
    int BallsInFlight() const {
        int flying = 0;
        for (const auto& child : Find("FirstLevelPanel/CannonPanel/Balls")->Children()) {
            flying += child->GetComponent<Cannon>()->Flying() ? 1 : 0;
        }
        return flying;
    }
    std::vector<Plane*> Planes() const {
        std::vector<Plane*> planes;
        for (auto size : {CannonPanel::Size::Small, CannonPanel::Size::Middle, CannonPanel::Size::Big}) {
            for (const auto& child : panel->Lane(size)->Children()) {
                planes.push_back(child->GetComponent<Plane>());
            }
        }
        return planes;
    }
    // Plays the volley as the built-in player does, adding up the value of every plane it downs.
    std::int64_t PlayVolley(CannonAutoPlay& player) {
        std::int64_t downed = 0;
        std::vector<bool> wasDown(Planes().size(), false);
        // The outcome of the wait is dropped: after 60 s without a result the sum so far is
        // returned, which is why callers check ResultShown themselves.
        StepUntil(
            [&] {
                player.Step(*World);
                const auto planes = Planes();
                wasDown.resize(planes.size(), false);
                for (std::size_t i = 0; i < planes.size(); ++i) {
                    // A plane stays shot down for more than one frame, so its value is added on
                    // the change from up to down. Without wasDown a plane worth 1000 that falls
                    // for ten frames would count as 10000.
                    if (planes[i]->ShotDown() && !wasDown[i]) {
                        downed += planes[i]->Value;
                    }
                    // Storing the state on each frame, not just on a hit, lets a plane that flies
                    // again be counted when it is downed a second time.
                    wasDown[i] = planes[i]->ShotDown();
                }
                return ResultShown();
            },
            60);
        return downed;
    }

    // Borrowed from the UIManager, not owned. The restart test reads what it needs before Restart
    // and asks the UIManager afterwards.
    CannonPanel* panel = nullptr;
};

TEST_F(CannonScene, ACannonLineOpensTheGameWithItsPoolsAndMusic) {
    Open();
    EXPECT_EQ(panel->PlanesMade(), 3 * CannonPanel::PlaneCountBase) << "made when the screen wakes";
    EXPECT_EQ(panel->CannonsMade(), CannonPanel::CannonCountBase);
    EXPECT_EQ(GameData::Instance().CannoUseTimes.Value, 1);
    EXPECT_EQ(Audio.Music.back(), "bg_cannon");
    EXPECT_EQ(TextOf("FirstLevelPanel/CannonPanel/CannoCount/value"), "5") << "the shipped \"bullet\"";
    EXPECT_TRUE(Visible("FirstLevelMask"));
    EXPECT_TRUE(Visible("FirstLevelPanel/CannonPanel/Finger"));
    int flying = 0;
    for (Plane* plane : Planes()) {
        flying += plane->Flying() ? 1 : 0;
    }
    EXPECT_EQ(flying, 3) << "one plane of each size starts at once";
    // Steps just past the 2 s mark: the first three planes are still in the air and each lane has
    // added one, 3 + 3 = 6.
    StepSeconds(2.05);
    flying = 0;
    for (Plane* plane : Planes()) {
        flying += plane->Flying() ? 1 : 0;
    }
    EXPECT_EQ(flying, 6) << "and one more of each by 2 s";
}

TEST_F(CannonScene, TapsWithinHalfASecondFireOnceAndOnlyTheGunFires) {
    Open();
    // With no plane to stop a ball early, the number in flight depends on time alone.
    EmptySky();
    engine::Click(*World, kSky);
    EXPECT_EQ(panel->shootTimes, 5) << "a tap on the sky does nothing";

    ASSERT_TRUE(engine::Click(*World, kGun));
    EXPECT_EQ(panel->shootTimes, 4);
    EXPECT_EQ(TextOf("FirstLevelPanel/CannonPanel/CannoCount/value"), "4");
    EXPECT_FALSE(Visible("FirstLevelPanel/CannonPanel/Finger"));
    EXPECT_EQ(Audio.Sounds.back(), "shoot");
    StepSeconds(0.25);
    EXPECT_EQ(BallsInFlight(), 0) << "the ball leaves 0.3 s after the tap";
    engine::Click(*World, kGun);
    EXPECT_EQ(panel->shootTimes, 4) << "0.25 s after the first tap";
    StepSeconds(0.1);
    EXPECT_EQ(BallsInFlight(), 1);
    // The first ball has already left, yet the tap is refused: the half second runs from the tap,
    // not from the launch.
    engine::Click(*World, kGun);
    EXPECT_EQ(panel->shootTimes, 4) << "0.35 s after the first tap";
    StepSeconds(0.2);
    // This tap comes 0.2 s after a refused one and still fires, so refused taps do not restart the
    // wait.
    engine::Click(*World, kGun);
    EXPECT_EQ(panel->shootTimes, 3) << "0.55 s after the first tap";
    // Now 0.95 s after the first tap: the second ball left at about 0.85 s, and the first,
    // launched at 0.3 s, has not landed yet.
    StepSeconds(0.4);
    EXPECT_EQ(BallsInFlight(), 2);
}

TEST_F(CannonScene, FiveBulletsEndTheVolleyHalfASecondAfterTheFifthBall) {
    Open();
    EmptySky();
    for (int shot = 0; shot < 5; ++shot) {
        ASSERT_TRUE(engine::Click(*World, kGun));
        // Slightly longer than the half-second lock, so each of the five taps fires and the count
        // runs from 5 to 0.
        StepSeconds(0.52);
    }
    EXPECT_EQ(panel->shootTimes, 0);
    engine::Click(*World, kGun);
    EXPECT_EQ(panel->shootTimes, 0) << "no sixth shot";
    ASSERT_TRUE(StepUntil([&] { return BallsInFlight() == 0; }, 3));
    // Taken on the first frame seen without a ball. The offer is also noticed on a frame boundary,
    // hence the 0.04 s tolerance below.
    const double ended = World->GetClock().Time();
    ASSERT_TRUE(StepUntil([&] { return OfferShown(); }, 2));
    EXPECT_NEAR(World->GetClock().Time() - ended, CannonPanel::volleyEndDelay, 0.04);
    EXPECT_TRUE(Visible("SecondLevelMask"));
    EXPECT_EQ(TextOf("SecondLevelPanel/MoreCannonPanel/Board/Message"),
              "play a short video to get 5 bullets");
    EXPECT_FALSE(ResultShown());
    ASSERT_TRUE(DeclineBullets());
    ASSERT_TRUE(ResultShown()) << "a declined offer ends the game";
    EXPECT_FALSE(Visible("SecondLevelPanel/CannonResultPanel/Board/ADBtn")) << "no video to offer";
    EXPECT_EQ(TextOf("SecondLevelPanel/CannonResultPanel/Board/Value"), "0");
    // The event is recorded although the doubling button stays hidden.
    EXPECT_EQ(Session.Events.back(), "ad_open_video_cannon_double");
}

TEST_F(CannonScene, HitsAddThePlanesValuesAndTheCloseShowsThemWithoutPayingTwice) {
    const std::int32_t coinsBefore = GameData::Instance().Coin.Value;
    Open();
    CannonAutoPlay player;
    const std::int64_t downed = PlayVolley(player);
    ASSERT_TRUE(ResultShown());
    ASSERT_GT(downed, 0) << "the built-in player's rhythm hits planes";
    // The expected sum comes from the planes themselves, so the panel's total is checked against
    // an independent count.
    EXPECT_EQ(panel->totalReward, downed);
    EXPECT_EQ(TextOf("SecondLevelPanel/CannonResultPanel/Board/Value"), std::to_string(downed));
    EXPECT_EQ(TextOf("FirstLevelPanel/CannonPanel/Won/value"), std::to_string(downed));
    EXPECT_EQ(GameData::Instance().Coin.Value, coinsBefore + downed) << "each hit is credited at once";
    // The stored balance matches before the result is closed, so the close has nothing left to
    // save.
    EXPECT_EQ(Store.GetInt("3002"), coinsBefore + downed);

    EXPECT_FALSE(Visible("SecondLevelPanel/CannonResultPanel/Board/Close")) << "the close shows after 1 s";
    StepSeconds(1.1);
    ASSERT_TRUE(engine::Click(*World, kClose));
    EXPECT_FALSE(ResultShown());
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ(Audio.Music.back(), "bg_slot");
    EXPECT_EQ(GameData::Instance().Coin.Value, coinsBefore + downed) << "the close pays nothing twice";
    EXPECT_FALSE(Visible("FirstLevelMask"));
    for (Plane* plane : Planes()) {
        EXPECT_FALSE(plane->Flying());
        EXPECT_FALSE(plane->GetGameObject().ActiveSelf()) << "every plane back in its pool";
    }
    EXPECT_EQ(TextOf("BasePanel/MainPanel/Coin/Effect"), "Coin + " + std::to_string(downed));
    // Long enough for another spawn, had the lanes kept running, and for the coin counter to
    // finish rolling.
    StepSeconds(3);
    EXPECT_EQ(panel->PlanesMade(), 3 * CannonPanel::PlaneCountBase) << "no spawning after the pay";
    EXPECT_EQ(TextOf("BasePanel/MainPanel/Coin/Value"), Utils::GetNumberByThousand(coinsBefore + downed))
        << "the counter rolled up";
}

TEST_F(CannonScene, AWatchedOfferGivesTheAdvertsBulletsAndDoublingPaysTheTotalAgain) {
    Ads.VideoReady = true;
    const std::int32_t coinsBefore = GameData::Instance().Coin.Value;
    Open();
    CannonAutoPlay player;
    // Stops at the offer instead of the result, so that the test can take the video itself.
    ASSERT_TRUE(StepUntil(
        [&] {
            player.Step(*World);
            return OfferShown();
        },
        60));
    EXPECT_FALSE(ResultShown());
    EXPECT_EQ(Session.Events.back(), "ad_open_video_bullet");
    // Buttons are bound on a screen's first frame; a click before that would reach nothing.
    StepFrame();
    ASSERT_TRUE(engine::Click(*World, "Game/Canvas/UIManager/SecondLevelPanel/MoreCannonPanel/Board/ADBtn"));
    ASSERT_TRUE(Ads.Finish(AdErrorCode::None));
    EXPECT_FALSE(OfferShown());
    // Marks the extra volley as used, which is why the next end of bullets leads to the result and
    // not to a second offer.
    EXPECT_TRUE(panel->isRecoverCannon);
    EXPECT_EQ(panel->shootTimes, 5) << "the shipped \"adBullet\"";
    EXPECT_EQ(GameData::Instance().TotalAdTimesLeft, GameData::kDailyAdTimes - 1);
    // The returned sum covers this second volley alone, so the total of both is read from the
    // panel below.
    PlayVolley(player);
    ASSERT_TRUE(ResultShown()) << "the result follows the advert volley";
    // Read before the doubling, because totalReward itself is doubled by it.
    const std::int32_t total = panel->totalReward;
    StepFrame();
    ASSERT_TRUE(
        engine::Click(*World, "Game/Canvas/UIManager/SecondLevelPanel/CannonResultPanel/Board/ADBtn"));
    ASSERT_TRUE(Ads.Finish(AdErrorCode::None));
    // The hits have already paid the total once and the video pays it once more: with 3000 won,
    // the balance rises by 3000 during play and by 3000 here.
    EXPECT_EQ(GameData::Instance().Coin.Value, coinsBefore + 2 * total);
    EXPECT_EQ(Store.GetInt("3002"), coinsBefore + 2 * total);
    EXPECT_EQ(panel->totalReward, 2 * total);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(ResultShown());
    EXPECT_EQ(Store.GetInt("totalAdTimes"), GameData::kDailyAdTimes - 2);
    EXPECT_EQ(Ads.Shown, (std::vector<std::string>{"video", "video"}))
        << "a doubled total takes no interstitial";
}

TEST_F(CannonScene, DoublingNothingPaysNothing) {
    const std::int32_t coinsBefore = GameData::Instance().Coin.Value;
    Open();
    EmptySky();
    for (int shot = 0; shot < 5; ++shot) {
        engine::Click(*World, kGun);
        StepSeconds(0.52);
    }
    ASSERT_TRUE(StepUntil([&] { return OfferShown(); }, 4));
    ASSERT_TRUE(DeclineBullets());
    ASSERT_TRUE(ResultShown());
    // The handler is called directly, since without a ready video there is no button to click.
    panel->ClickGetDoubleReward();
    EXPECT_EQ(GameData::Instance().Coin.Value, coinsBefore);
    EXPECT_FALSE(panel->IsVisible());
}

TEST_F(CannonScene, AShortPlaneTableIsLoggedByTableAndRowAndTheGameStillPays) {
    // One cell prices the small planes and leaves the middle and big ones without a value. It is
    // set before Open, whose log lines are checked below.
    GameRewardManager::Instance().CannonValue = {1000};
    engine::ScopedLogCapture log;
    const std::int32_t coinsBefore = GameData::Instance().Coin.Value;
    Open();
    EXPECT_TRUE(log.Contains("cannon table: row \"count\" has 1 cell; the draw needs cell 2"));
    EXPECT_TRUE(log.Contains("no middle planes"));
    EXPECT_TRUE(log.Contains("no big planes"));
    for (Plane* plane : Planes()) {
        // Planes of the other sizes may exist in their lanes as long as they stay on the ground.
        EXPECT_TRUE(plane->PlaneType == "small" || !plane->Flying()) << "only small planes fly";
    }
    CannonAutoPlay player;
    const std::int64_t downed = PlayVolley(player);
    ASSERT_TRUE(ResultShown()) << "the volley ends as usual";
    EXPECT_EQ(panel->totalReward, downed);
    // Calling the handler skips the 1 s wait for the close button; the balance must still hold
    // each hit once.
    panel->ClickNoThanksFromResult();
    EXPECT_EQ(GameData::Instance().Coin.Value, coinsBefore + downed);
}

TEST_F(CannonScene, QuittingMidGameKeepsWhatWasWonExactlyOnce) {
    const std::int32_t coinsBefore = GameData::Instance().Coin.Value;
    Open();
    CannonAutoPlay player;
    // Stops at the first credited hit, in the middle of the volley, with neither the offer nor the
    // result answered.
    ASSERT_TRUE(StepUntil(
        [&] {
            player.Step(*World);
            return panel->totalReward > 0;
        },
        30));
    const std::int32_t won = panel->totalReward;
    Restart(1000);
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    EXPECT_EQ(GameData::Instance().Coin.Value, coinsBefore + won);
    EXPECT_FALSE(UIManager::Instance()->CheckPanelIsOpen(GamePanel::CannonPanel));
    // The second restart catches a payment that is settled at start-up but not cleared, which
    // would be added again here.
    Restart(1000);
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    EXPECT_EQ(GameData::Instance().Coin.Value, coinsBefore + won) << "a second start pays nothing more";
}

}  // namespace
}  // namespace lumbra
