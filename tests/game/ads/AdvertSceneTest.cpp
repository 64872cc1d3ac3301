/*
 * Drives the game's rewarded videos and interstitials through its real screens, with a fake advert
 * service that leaves each advert open until a test ends it with a result code. A video is started
 * by a button on the spin offer, the boxes or the wheel, and pays when it ends with success.
 * Interstitials go through a manager that applies a cool-down. The tests compare balances, the
 * stored daily allowance, reported events and the list of adverts shown before and after each
 * ending.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/UiTestDriver.h"
#include "game/ads/ADManager.h"
#include "game/ads/FullADManager.h"
#include "game/boxes/Box.h"
#include "game/boxes/BoxPanel.h"
#include "game/slots/SlotsManager.h"
#include "game/support/GameScene.h"
#include "game/wheel/WheelPanel.h"

namespace lumbra {
namespace {

// Only clicks need this prefix; Visible and TextOf take paths that begin below it.
constexpr const char* kUi = "Game/Canvas/UIManager/";
constexpr const char* kOffer = "FirstLevelPanel/MoreSpinPanel/Board/";

class AdvertScene : public testing::GameScene {
  protected:
    void SetUp() override {
        GameScene::SetUp();
        // Both kinds are ready, but no automatic answer is set, so an advert stays up until Finish
        // is called. That lets the tests look at the state in between.
        Ads.VideoReady = true;
        Ads.FullReady = true;
        Boot();
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    }
    bool ClickUi(const std::string& path) { return engine::Click(*World, kUi + path); }
    int Count(const std::string& event) const {
        return static_cast<int>(std::count(Session.Events.begin(), Session.Events.end(), event));
    }
    // Presses Spin with no spins left: the offer of spins opens.
    void OpenSpinOffer() {
        GameData& data = GameData::Instance();
        // Subtracting the whole balance brings it to exactly 0, whatever number of spins the game
        // starts with.
        ASSERT_TRUE(data.SpinTimes.SubValue(data.SpinTimes.Value, ShowType::Update));
        StepFrame();
        ASSERT_TRUE(ClickUi("BasePanel/SlotsPanel/Spin"));
        ASSERT_TRUE(Visible("FirstLevelPanel/MoreSpinPanel"));
        StepFrame();
    }
};

TEST_F(AdvertScene, OutOfSpinsTheOfferTradesAWatchedVideoForSpins) {
    GameData& data = GameData::Instance();
    OpenSpinOffer();
    EXPECT_EQ(TextOf(std::string(kOffer) + "Message"), "Play a short video to get 20 spins");
    EXPECT_EQ(Count("ad_open_video_recover_spin"), 1);
    EXPECT_TRUE(Visible(std::string(kOffer) + "ADBtn"));
    EXPECT_FALSE(Visible(std::string(kOffer) + "Close")) << "the offer is seen before it can be declined";
    // The close button arrives after one second; the extra 0.05 s keeps the check off the
    // boundary.
    StepSeconds(1.05);
    EXPECT_TRUE(Visible(std::string(kOffer) + "Close"));

    ASSERT_TRUE(ClickUi(std::string(kOffer) + "ADBtn"));
    EXPECT_EQ(Count("ad_play_video_recover_spin"), 1);
    EXPECT_FALSE(Visible(std::string(kOffer) + "ADBtn")) << "one video at a time";
    // The allowance goes down when the video starts, while the spins are paid only when it ends.
    EXPECT_EQ(Store.GetInt("totalAdTimes"), GameData::kDailyAdTimes - 1);
    EXPECT_EQ(data.SpinTimes.Value, 0) << "nothing before the video ends";
    ASSERT_TRUE(Ads.Finish(AdErrorCode::None));
    EXPECT_EQ(data.SpinTimes.Value, data.GameConfig.RecoverCount);
    EXPECT_EQ(Store.GetInt("spinTimesLeft"), data.GameConfig.RecoverCount);
    // The flag depends on the new balance: it stays set only if the granted spins are still below
    // the limit.
    EXPECT_EQ(data.IsRecover, data.GameConfig.RecoverCount < data.GameConfig.RecoverLimit);
    EXPECT_FALSE(Visible("FirstLevelPanel/MoreSpinPanel"));
    EXPECT_EQ(Count("ad_success_video_recover_spin"), 1);
    EXPECT_EQ(Count("af_purchase"), 1);
    ASSERT_TRUE(ClickUi("BasePanel/SlotsPanel/Spin"));
    EXPECT_TRUE(SlotsManager::IsRunning) << "the spins play";
}

// A video that fails or is closed early is not a watched one: it earns nothing and does not
// count against the day's allowance; the offer stays open with its button back.
TEST_F(AdvertScene, AVideoThatEndsWithoutItsRewardEarnsNothingAndCostsNoAllowance) {
    GameData& data = GameData::Instance();
    OpenSpinOffer();
    // Each round presses the same button again, so it also relies on the round before having
    // brought that button back.
    for (AdErrorCode code :
         {AdErrorCode::NoReward, AdErrorCode::DisplayErr, AdErrorCode::Loading, AdErrorCode::NoInst}) {
        SCOPED_TRACE(static_cast<int>(code));
        ASSERT_TRUE(ClickUi(std::string(kOffer) + "ADBtn"));
        ASSERT_TRUE(Ads.Finish(code));
        EXPECT_EQ(data.SpinTimes.Value, 0);
        // The click took one from the allowance, as the test above shows, so a full count here
        // means that the failed ending gave it back.
        EXPECT_EQ(Store.GetInt("totalAdTimes"), GameData::kDailyAdTimes);
        EXPECT_TRUE(Visible("FirstLevelPanel/MoreSpinPanel"));
        EXPECT_TRUE(Visible(std::string(kOffer) + "ADBtn"));
    }
    EXPECT_EQ(Count("ad_success_video_recover_spin"), 0);
}

TEST_F(AdvertScene, WithNoAllowanceLeftNoButtonShowsUntilTheNextDay) {
    // Set before the offer opens, so the button is hidden from the start.
    GameData::Instance().SetAdTimesLeft(0);
    OpenSpinOffer();
    StepSeconds(1.1);
    EXPECT_FALSE(Visible(std::string(kOffer) + "ADBtn"));
    EXPECT_TRUE(Visible(std::string(kOffer) + "ADLoading"));
    // The result is ignored on purpose, because the button is hidden; what matters is that no
    // advert was requested.
    engine::Click(*World, kUi + std::string(kOffer) + "ADBtn");
    EXPECT_TRUE(Ads.Shown.empty()) << "a hidden button asks for nothing";

    Restart(60'000);  // the same day
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    EXPECT_EQ(GameData::Instance().TotalAdTimesLeft, 0);
    EXPECT_FALSE(World->Get<ADManager>().CanPlayVideo());

    // A full day added to any time of day lands on the next date, so the starting hour plays no
    // part.
    Restart(24LL * 3600 * 1000);  // the next day renews it
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    EXPECT_EQ(GameData::Instance().TotalAdTimesLeft, GameData::kDailyAdTimes);
    EXPECT_EQ(Store.GetInt("totalAdTimes"), GameData::kDailyAdTimes);
    OpenSpinOffer();
    EXPECT_TRUE(Visible(std::string(kOffer) + "ADBtn"));
}

TEST_F(AdvertScene, ARunningGameRenewsTheAllowanceAtMidnightAndARestartThatDayKeepsWhatIsLeft) {
    GameData::Instance().SetAdTimesLeft(0);
    OpenSpinOffer();
    // The game's clock stands two seconds before midnight (UTC) of its day.
    constexpr std::int64_t kDayMs = 86'400'000;
    // Integer division gives the number of the current day; adding one and multiplying gives the
    // next midnight. From 1.5 days, for example, it gives 2 days less 2 s.
    NowMs = (NowMs / kDayMs + 1) * kDayMs - 2'000;
    StepSeconds(1);
    EXPECT_EQ(GameData::Instance().TotalAdTimesLeft, 0) << "still the old day";
    EXPECT_FALSE(Visible(std::string(kOffer) + "ADBtn"));
    // The clock is now 2.5 s on from that point, half a second into the new day.
    StepSeconds(1.5);
    EXPECT_EQ(GameData::Instance().TotalAdTimesLeft, GameData::kDailyAdTimes);
    EXPECT_EQ(Store.GetInt("totalAdTimes"), GameData::kDailyAdTimes);
    // The offer looks for a usable video once a second, so its button may trail the renewal by
    // that long.
    StepSeconds(1.1);
    ASSERT_TRUE(Visible(std::string(kOffer) + "ADBtn")) << "the open offer shows its button again";
    ASSERT_TRUE(ClickUi(std::string(kOffer) + "ADBtn"));
    ASSERT_TRUE(Ads.Finish(AdErrorCode::None));
    // The video counts against the new day's allowance, which leaves a number that a second
    // renewal would overwrite visibly.
    EXPECT_EQ(GameData::Instance().TotalAdTimesLeft, GameData::kDailyAdTimes - 1);

    // This start must find the renewal already recorded for the day; otherwise it would hand out a
    // full allowance again.
    Restart(60'000);  // the new day's first start: the allowance was renewed already
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    EXPECT_EQ(GameData::Instance().TotalAdTimesLeft, GameData::kDailyAdTimes - 1);
    Restart(kDayMs);
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    EXPECT_EQ(GameData::Instance().TotalAdTimesLeft, GameData::kDailyAdTimes);
}

TEST_F(AdvertScene, NoVideoReadyShowsTheLoadingRingAndTheButtonOnceOneIs) {
    Ads.VideoReady = false;
    OpenSpinOffer();
    EXPECT_FALSE(Visible(std::string(kOffer) + "ADBtn"));
    EXPECT_TRUE(Visible(std::string(kOffer) + "ADLoading"));
    Ads.VideoReady = true;
    // Nothing tells the offer that a video has become ready, so the test waits for its next check.
    StepSeconds(1.05);
    EXPECT_TRUE(Visible(std::string(kOffer) + "ADBtn")) << "checked every second";
    EXPECT_FALSE(Visible(std::string(kOffer) + "ADLoading"));
}

TEST_F(AdvertScene, InterstitialsWithinTheCoolDownAreDropped) {
    FullADManager& full = World->Get<FullADManager>();
    const int coolDown = GameData::Instance().GameConfig.InsertAdCD;
    full.PlayFullAD("box");
    // A request made while an interstitial is on screen is dropped, not queued: the list still
    // holds one entry after the close.
    full.PlayFullAD("wheel");
    EXPECT_EQ(Ads.Shown, (std::vector<std::string>{"full"})) << "one on screen";
    EXPECT_TRUE(full.IsPlayFull);
    // The advert stays open for longer than the cool-down. Were the time counted from the opening,
    // the flag would be clear by now.
    StepSeconds(coolDown + 5.0);
    EXPECT_TRUE(full.IsFullCoolTime) << "the cool-down runs from the close";
    ASSERT_TRUE(Ads.Finish(AdErrorCode::None));
    EXPECT_FALSE(full.IsPlayFull);
    EXPECT_EQ(Count("ad_play_full_box"), 1);
    // The success event joins its prefix and the placement directly, while the play event puts an
    // underscore between them; the counts need the exact strings.
    EXPECT_EQ(Count("ad_success_fullbox"), 1);
    // One second short of the end the request is dropped; 1.1 s later, 0.1 s past the end, it is
    // accepted.
    StepSeconds(coolDown - 1.0);
    full.PlayFullAD("wheel");
    EXPECT_EQ(Ads.Shown.size(), 1u) << "still cooling down";
    StepSeconds(1.1);
    full.PlayFullAD("wheel");
    EXPECT_EQ(Ads.Shown.size(), 2u);
    EXPECT_EQ(full.currentPlacement, "wheel");
}

TEST_F(AdvertScene, AnInterstitialThatNeverShowedReportsNoSuccessAndStartsNoCoolDown) {
    FullADManager& full = World->Get<FullADManager>();
    const struct {
        AdErrorCode code;
        // True for the codes that mean the interstitial was on screen. Ending without a reward
        // still counts, since an interstitial has none to give.
        bool seen;
    } cases[] = {{AdErrorCode::None, true},
                 {AdErrorCode::NoReward, true},
                 {AdErrorCode::DisplayErr, false},
                 {AdErrorCode::Loading, false},
                 {AdErrorCode::NoInst, false}};
    int successes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        // Waits out a cool-down left by the case before; without it the request would be dropped
        // and Finish would have nothing to end.
        StepSeconds(GameData::Instance().GameConfig.InsertAdCD + 1.0);
        ASSERT_FALSE(full.IsFullCoolTime);
        full.PlayFullAD("level_reward");
        ASSERT_TRUE(Ads.Finish(c.code));
        // Events pile up over the whole loop, so the expected count is a running total: 1, 2, 2,
        // 2, 2.
        successes += c.seen ? 1 : 0;
        EXPECT_EQ(Count("ad_success_fulllevel_reward"), successes);
        EXPECT_FALSE(full.IsPlayFull);
        EXPECT_EQ(full.IsFullCoolTime, c.seen) << "only one seen cools the next down";
    }
}

TEST_F(AdvertScene, NoInterstitialReadyIsLoggedAndStartsNoCoolDown) {
    Ads.FullReady = false;
    FullADManager& full = World->Get<FullADManager>();
    // In place before the request, so that the message is caught.
    engine::ScopedLogCapture log;
    full.PlayFullAD("cannon");
    EXPECT_TRUE(log.Contains("--------No Full AD Loaded--------"));
    EXPECT_FALSE(full.IsFullCoolTime);
    EXPECT_FALSE(full.IsPlayFull);
    Ads.FullReady = true;
    // Accepted straight away, which shows that the refused request started no cool-down.
    full.PlayFullAD("cannon");
    EXPECT_EQ(Ads.Shown, (std::vector<std::string>{"full"}));
}

// The boxes' take-all video pays the two other boxes once; the box game's close offers an
// interstitial, and a wheel closed within the cool-down shows none.
TEST_F(AdvertScene, TheBoxesVideoPaysTheOtherBoxesOnceAndTheCloseCoolsTheWheelDown) {
    auto* boxes = UIManager::Instance()->GetPanel<BoxPanel>(GamePanel::BoxPanel);
    // Adds up the three stored balances that a box can pay into, so the test need not know which
    // kind of reward each box holds.
    const auto held = [&] {
        return Store.GetInt("3002") + Store.GetInt("3003") + Store.GetInt("spinTimesLeft");
    };
    GameManager::Instance()->StartBoxGame();
    ASSERT_TRUE(StepUntil([&] { return boxes->IsVisible(); }, 3));
    StepFrame();
    ASSERT_TRUE(ClickUi("FirstLevelPanel/BoxPanel/BoxParent/Box1"));
    ASSERT_TRUE(StepUntil([&] { return boxes->CanClose(); }, 5));
    EXPECT_TRUE(Visible("FirstLevelPanel/BoxPanel/ADBtn"));
    // Read once the chosen box has been paid, so only the other two are left to account for.
    const std::int64_t afterOne = held();
    std::int64_t others = 0;
    for (Box* box : boxes->Boxes()) {
        // The chosen box adds 0, because its reward is already in the balance.
        others += box->BoxId != boxes->chooseId ? box->reward.Count : 0;
    }
    ASSERT_TRUE(ClickUi("FirstLevelPanel/BoxPanel/ADBtn"));
    ASSERT_TRUE(Ads.Finish(AdErrorCode::None));
    // Checked as soon as the video ends and again after the panel has closed, to catch a second
    // payment made on closing.
    EXPECT_EQ(held(), afterOne + others);
    ASSERT_TRUE(StepUntil([&] { return !boxes->IsVisible(); }, 3));
    EXPECT_EQ(held(), afterOne + others) << "paid once";
    EXPECT_EQ(Count("ad_success_video_box_all"), 1);
    EXPECT_EQ(Ads.Shown, (std::vector<std::string>{"video"})) << "taken by advert: no interstitial";

    // The second round takes one box and leaves by the close button, the path that does bring up
    // an interstitial.
    GameManager::Instance()->StartBoxGame();
    ASSERT_TRUE(StepUntil([&] { return boxes->IsVisible(); }, 3));
    StepFrame();
    ASSERT_TRUE(ClickUi("FirstLevelPanel/BoxPanel/BoxParent/Box0"));
    ASSERT_TRUE(StepUntil([&] { return Visible("FirstLevelPanel/BoxPanel/Close"); }, 5));
    StepSeconds(1.1);
    ASSERT_TRUE(ClickUi("FirstLevelPanel/BoxPanel/Close"));
    EXPECT_EQ(Ads.Shown.back(), "full");
    // Closing the interstitial starts the cool-down that the wheel part depends on; the count is
    // then saved so that any later advert shows up.
    ASSERT_TRUE(Ads.Finish(AdErrorCode::None));
    const std::size_t shown = Ads.Shown.size();

    GameData::Instance().WheelUseTimes.Value = 1;  // a later wheel game: the ring costs an advert
    auto* wheel = UIManager::Instance()->GetPanel<WheelPanel>(GamePanel::WheelPanel);
    GameManager::Instance()->StartWheelGame();
    ASSERT_TRUE(StepUntil([&] { return Visible("FirstLevelPanel/WheelPanel/Close"); }, 15));
    StepSeconds(0.7);
    ASSERT_TRUE(ClickUi("FirstLevelPanel/WheelPanel/Close"));
    ASSERT_TRUE(StepUntil([&] { return !wheel->IsVisible(); }, 5));
    EXPECT_EQ(Ads.Shown.size(), shown) << "within the cool-down after the boxes' interstitial";
}

TEST_F(AdvertScene, TheWheelVideoSpinsTheRingAndPaysItsMultiplierOnce) {
    GameData& data = GameData::Instance();
    // Makes this a later wheel game, in which the ring costs an advert.
    data.WheelUseTimes.Value = 1;
    auto* wheel = UIManager::Instance()->GetPanel<WheelPanel>(GamePanel::WheelPanel);
    GameManager::Instance()->StartWheelGame();
    ASSERT_TRUE(StepUntil([&] { return wheel->IsVisible(); }, 3));
    StepFrame();
    EXPECT_FALSE(Visible("FirstLevelPanel/WheelPanel/ADBtn")) << "not while the wheel turns";
    ASSERT_TRUE(StepUntil([&] { return Visible("FirstLevelPanel/WheelPanel/ADBtn"); }, 15));
    const int kind = GameRewardManager::Instance().WheelResult;
    // Read after the wheel has stopped, so it already contains the single reward. The two balances
    // are added because the prize may go into either one.
    const std::int32_t before = data.ArcadeBallDic[kind] + data.TotalSunCount.Value;
    ASSERT_TRUE(ClickUi("FirstLevelPanel/WheelPanel/ADBtn"));
    EXPECT_EQ(Count("ad_play_video_wheel_count"), 1);
    ASSERT_TRUE(Ads.Finish(AdErrorCode::None));
    ASSERT_TRUE(StepUntil([&] { return !wheel->IsVisible(); }, 30));
    const std::int32_t multiplier = GameRewardManager::Instance().GetWheelMultiRewardValue();
    // With a multiplier of 3, one part is already in the earlier sum and the ring adds two more,
    // giving before + 3 - 1.
    EXPECT_EQ(data.ArcadeBallDic[kind] + data.TotalSunCount.Value, before + multiplier - 1)
        << "x1 as the wheel stopped, the rest when the ring stopped";
    EXPECT_EQ(Count("ad_success_video_wheel_count"), 1);
    EXPECT_EQ(Ads.Shown, (std::vector<std::string>{"video"})) << "taken by advert: no interstitial";
}

// Quitting while a video plays: its late end reaches nothing, and nothing is paid twice.
TEST_F(AdvertScene, AVideoThatEndsAfterTheGameQuitPaysNothing) {
    auto* boxes = UIManager::Instance()->GetPanel<BoxPanel>(GamePanel::BoxPanel);
    GameManager::Instance()->StartBoxGame();
    ASSERT_TRUE(StepUntil([&] { return boxes->IsVisible(); }, 3));
    StepFrame();
    ASSERT_TRUE(ClickUi("FirstLevelPanel/BoxPanel/BoxParent/Box2"));
    ASSERT_TRUE(StepUntil([&] { return boxes->CanClose(); }, 5));
    ASSERT_TRUE(ClickUi("FirstLevelPanel/BoxPanel/ADBtn"));
    // The video has to be open at this point, or the restart would test nothing.
    ASSERT_TRUE(Ads.Showing());
    Restart(1000);
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    // The balances are read after the restart has loaded, so they hold whatever was saved for the
    // chosen box; only the late ending could still change them.
    const std::int64_t coins = Store.GetInt("3002");
    const std::int64_t tickets = Store.GetInt("3003");
    const std::int64_t spins = Store.GetInt("spinTimesLeft");
    // The fake service still holds the video from before the restart, so ending it succeeds; the
    // new game must not react.
    EXPECT_TRUE(Ads.Finish(AdErrorCode::None));
    // Gives a delayed payment time to show before the balances are compared.
    StepSeconds(2);
    EXPECT_EQ(Store.GetInt("3002"), coins);
    EXPECT_EQ(Store.GetInt("3003"), tickets);
    EXPECT_EQ(Store.GetInt("spinTimesLeft"), spins);
    EXPECT_EQ(Count("ad_success_video_box_all"), 0);
}

}  // namespace
}  // namespace lumbra
