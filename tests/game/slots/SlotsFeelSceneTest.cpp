/*
 * Plays spins on the booted slot screen and checks what the player sees around them: how the reels
 * land, the win banner and pay line glow, and the dimmed Spin button with its countdown. A press
 * on Spin draws a result into the reward manager's singleton, the reels stop one by one on it, and
 * the show starts with the third stop. The tests step the world by hand, so the times are game
 * time counted in frames. Player data, tables and the running flag are global, and a test that
 * needs a new player must reset them. Two plain tests cover the odds and the countdown text
 * without a scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/support/AllocationCounter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTestDriver.h"
#include "game/slots/Cell.h"
#include "game/slots/Reel.h"
#include "game/slots/SlotsFeel.h"
#include "game/slots/SlotsManager.h"
#include "game/slots/SlotsPanel.h"
#include "game/slots/WinTier.h"
#include "game/support/GameScene.h"

namespace lumbra {
namespace {

// Clicks go through the world and need the full path from the root; the paths below are for the
// fixture's own lookups, which start under UIManager.
constexpr const char* kSpinButton = "Game/Canvas/UIManager/BasePanel/SlotsPanel/Spin";
constexpr const char* kBanner = "BasePanel/SlotsPanel/SlotsFeel/WinBanner";
constexpr const char* kGlow = "BasePanel/SlotsPanel/SlotsFeel/PayLineGlow";
constexpr const char* kNextSpin = "BasePanel/SlotsPanel/SlotsFeel/NextSpin";

// Minutes and seconds as the player reads them, written out here rather than borrowed.
std::string MinutesSeconds(int seconds) {
    // Seconds below ten get a leading zero: 65 gives 1:05. Hours are not split off, so it matches
    // the game's text only below 3600 seconds.
    const int rest = seconds % 60;
    return std::to_string(seconds / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

// The show around a spin on the real slot screen, on the shipped tables: a new player's scripted
// start is middle coins, wheels, small coins, boxes.
class SlotsFeelScene : public testing::GameScene {
  protected:
    // A failed ASSERT leaves only this helper, and the calling test goes on, so later failures in
    // a test may stem from a boot that did not finish.
    void Play() {
        Boot();
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    }
    // A new device: empty store, fresh player state and tables.
    void PlayOnANewDevice() {
        // The old world goes before the store and the singletons it ran on are replaced. Booting
        // then loads the shipped tables again, so a test's own table values have to be set after
        // this call.
        World.reset();
        Store = engine::KeyValueStore::InMemory();
        GameData::ResetInstance();
        GameRewardManager::Instance() = GameRewardManager{};
        Play();
    }
    // The lookup is not checked for null, so Panel and Manager may be called only once the scene
    // has loaded.
    SlotsPanel& Panel() const { return *Find("BasePanel/SlotsPanel")->GetComponent<SlotsPanel>(); }
    SlotsManager& Manager() const { return *Find("BasePanel/SlotsPanel")->GetComponent<SlotsManager>(); }
    // Presses "Spin" and runs until the third reel has reported its stop.
    void SpinUntilLanded() {
        ASSERT_TRUE(engine::Click(*World, kSpinButton));
        // The third stop comes before the machine is idle: the running flag can still be set on
        // return, and a test that wants to spin again has to wait for it.
        ASSERT_TRUE(StepUntil([&] { return Manager().reelStopCount == 3; }, 10));
    }
    engine::Color SpinColor() const {
        return Find("BasePanel/SlotsPanel/Spin")->GetComponent<engine::Image>()->GetColor();
    }
    engine::Color SpinLabelColor() const {
        return Find("BasePanel/SlotsPanel/Spin/Label")->GetComponent<engine::Text>()->GetColor();
    }
};

TEST_F(SlotsFeelScene, TheReelsLandOneAfterAnotherAndBounceOntoTheDrawnSymbol) {
    Play();
    struct Sample {
        double time;
        float y;
    };
    std::array<std::vector<Sample>, 3> landing;
    std::array<double, 3> landedAt{-1, -1, -1};
    // The previous state is kept because 0 is also the state before the start; only the change
    // from 3 to 0 marks a landing.
    std::array<int, 3> lastState{};
    double time = 0;
    ASSERT_TRUE(engine::Click(*World, kSpinButton));
    // The condition doubles as a recorder. It samples every reel and advances its own clock by one
    // frame per call, so it must be called once a frame for the times to be right.
    ASSERT_TRUE(StepUntil(
        [&] {
            for (std::size_t r = 0; r < 3; ++r) {
                const Reel& reel = *Panel().Reels()[r];
                if (reel.moveState == 3) {
                    landing[r].push_back({time, reel.PayLineCell().GetTransform().LocalPosition().y});
                }
                if (lastState[r] == 3 && reel.moveState == 0) {
                    landedAt[r] = time;
                }
                lastState[r] = reel.moveState;
            }
            time += engine::World::kDefaultFrameSeconds;
            return !SlotsManager::IsRunning;
        },
        10));

    // The landings are spaced evenly, with the last one fixed: 2.8 s, then about 2.55 s and 2.3 s
    // for the reels before it.
    const double step = SlotsPanel::kLandingStagger + Panel().runInterval;
    EXPECT_NEAR(landedAt[2], 2.8, 0.04) << "the last reel keeps the full run";
    EXPECT_NEAR(landedAt[1], landedAt[2] - step, 0.04) << "one after another";
    EXPECT_NEAR(landedAt[0], landedAt[1] - step, 0.04);
    const SlotsResult& drawn = GameRewardManager::Instance().SlotsResult;
    for (std::size_t r = 0; r < 3; ++r) {
        const Reel& reel = *Panel().Reels()[r];
        // Past the pay line by about the bounce depth shortly before resting, then back up onto
        // it without a second swing.
        auto first = std::find_if(landing[r].begin(), landing[r].end(),
                                  [&](const Sample& s) { return s.time >= landedAt[r] - 0.3; });
        // Smaller y is further down, so the minimum is the deepest point of the bounce in the last
        // 0.3 s.
        auto lowest = std::min_element(first, landing[r].end(),
                                       [](const Sample& a, const Sample& b) { return a.y < b.y; });
        // Without samples there is no lowest point, and reading through the end iterator would be
        // undefined.
        ASSERT_NE(lowest, landing[r].end());
        // The dip must reach more than 60 % of the bounce depth and may exceed the full depth by
        // half a unit at most.
        EXPECT_LT(lowest->y, -0.6f * Reel::kBounceDepth) << "reel " << r << " overshoots";
        EXPECT_GE(lowest->y, -Reel::kBounceDepth - 0.5f) << "reel " << r;
        EXPECT_TRUE(std::is_sorted(lowest, landing[r].end(),
                                   [](const Sample& a, const Sample& b) { return a.y < b.y; }))
            << "reel " << r << " springs straight back";
        // Compared exactly, not within a tolerance: at rest the cell must sit on the pay line
        // itself, or small errors could add up from spin to spin.
        EXPECT_EQ(reel.PayLineCell().GetTransform().LocalPosition().y, 0.0f) << "reel " << r;
        EXPECT_EQ(reel.cells[0]->GetTransform().LocalPosition().y, 150.0f);
        EXPECT_EQ(reel.PayLineCell().code, drawn.CodeList[r]) << "reel " << r;
    }
}

TEST(WinTierOdds, PickChancesFollowTheWeightedPickExactly) {
    struct Case {
        std::vector<std::int32_t> weights;
        std::vector<double> chances;
    };
    // The pick draws r in 0 .. sum - 1 and takes the first running total >= r: the first entry
    // wins one draw more than its weight, the last one less, an inner weight of 0 never.
    const std::vector<Case> cases{
        {{30, 16, 6, 4, 9, 5, 30}, {0.31, 0.16, 0.06, 0.04, 0.09, 0.05, 0.29}},
        {{0, 5, 5}, {0.1, 0.5, 0.4}},
        {{4, 0, 6}, {0.5, 0, 0.5}},
        {{7}, {1}},
        {{0, 0}, {1, 0}},
        {{}, {}},
    };
    // For {0, 5, 5} r runs from 0 to 9 and the totals are 0, 5 and 10: r = 0 takes the first
    // entry, 1 to 5 the second, 6 to 9 the third. When all weights are 0 the first entry takes
    // everything, and an empty table gives no chances.
    for (const Case& c : cases) {
        const std::vector<double> chances = PickChances(c.weights);
        ASSERT_EQ(chances.size(), c.chances.size());
        for (std::size_t i = 0; i < chances.size(); ++i) {
            EXPECT_NEAR(chances[i], c.chances[i], 1e-9) << "column " << i << " of case " << &c - cases.data();
        }
    }
}

TEST_F(SlotsFeelScene, TheWinBannerIsSizedByTheWinsMultipleOfTheAverageSpinPrize) {
    // Row 1 of the shipped table pays 0.31 x 500 + 0.16 x middle + 0.06 x 2000 on average.
    struct Case {
        std::int32_t middle;
        const char* title;
        const char* amount;
    };
    const std::vector<Case> cases{{600, "WIN", "+600"},           // 600 / 371 = 1.6 average prizes
                                  {1000, "BIG WIN", "+1,000"},    // 1000 / 435 = 2.3
                                  {5000, "HUGE WIN", "+5,000"}};  // 5000 / 1075 = 4.7
    // Each width is compared with the one before, so the cases have to stay in order of rising
    // prize.
    float lastWidth = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case needs the first scripted spin, middle coins, and that comes only to a new
        // player. The prize is changed after the boot has loaded the tables and before the spin is
        // drawn.
        PlayOnANewDevice();
        GameRewardManager::Instance().MiddleCoinValue = c.middle;
        EXPECT_FALSE(Visible(kBanner));
        SpinUntilLanded();
        // The fixed part is 155 coins from the small line and 120 from the big one, 275 together.
        // The middle prize is in the average too, so raising it also raises what a win is measured
        // against.
        EXPECT_NEAR(AverageCoinPrize(GameRewardManager::Instance()), 275 + 0.16 * c.middle, 1e-6);
        EXPECT_TRUE(Visible(kBanner)) << "the amount shows as the last reel stops";
        EXPECT_EQ(TextOf(std::string(kBanner) + "/Title"), c.title);
        EXPECT_EQ(TextOf(std::string(kBanner) + "/Amount"), c.amount);
        EXPECT_TRUE(Visible(kGlow)) << "the pay line lights";
        const float width = Find(kBanner)->GetTransform().SizeDelta().x;
        EXPECT_GT(width, lastWidth) << "a larger win, a larger banner";
        lastWidth = width;
        StepSeconds(SlotsFeel::kPopSeconds + 0.05);
        EXPECT_NEAR(Find(kBanner)->GetTransform().LocalScale().x, 1.0f, 1e-4) << "popped to full size";
        // With the 0.05 s stepped above this ends just past the full show time, counted from the
        // last stop.
        StepSeconds(SlotsFeel::kWinShowSeconds - SlotsFeel::kPopSeconds);
        EXPECT_FALSE(Visible(kBanner));
        EXPECT_FALSE(Visible(kGlow));
        EXPECT_EQ(GameData::Instance().Coin.Value, c.middle) << "the show pays what was drawn";
    }
}

TEST_F(SlotsFeelScene, ANewSpinClearsTheLastWinAtOnce) {
    Play();
    SpinUntilLanded();
    ASSERT_TRUE(Visible(kBanner));
    ASSERT_TRUE(StepUntil([] { return !SlotsManager::IsRunning; }, 5));
    ASSERT_TRUE(Visible(kBanner)) << "still up when the machine is idle again";
    ASSERT_TRUE(engine::Click(*World, kSpinButton));
    // No frame is stepped after the click, so the press itself has to clear the old win, not the
    // next update.
    EXPECT_FALSE(Visible(kBanner));
    EXPECT_FALSE(Visible(kGlow));
}

TEST_F(SlotsFeelScene, ABonusLineNamesItsGameBeforeTheTransition) {
    Play();
    SpinUntilLanded();  // middle coins
    // Leaves the first spin time to finish, so that the next press starts a new one.
    StepSeconds(3);
    SpinUntilLanded();  // wheels
    EXPECT_TRUE(Visible(kBanner));
    EXPECT_EQ(TextOf(std::string(kBanner) + "/Title"), "BONUS");
    EXPECT_EQ(TextOf(std::string(kBanner) + "/Amount"), "LUCKY WHEEL");
    EXPECT_TRUE(Visible(kGlow));
    // 0.85 s and then 0.95 s after the stop, one check on each side of the 0.9 s delay.
    StepSeconds(0.85);
    EXPECT_TRUE(Visible(kBanner));
    EXPECT_FALSE(Visible("FirstLevelPanel/ChangeScenePanel")) << "the name comes first";
    StepSeconds(0.1);
    EXPECT_TRUE(Visible("FirstLevelPanel/ChangeScenePanel")) << "then the transition, 0.9 s after the stop";
}

TEST_F(SlotsFeelScene, OutOfSpinsDimsSpinCountsDownAndTellsWhenTheNextSpinComes) {
    Play();
    GameData& data = GameData::Instance();
    // Takes away all spins but one, so that the next press is the last the player can make.
    ASSERT_TRUE(data.SpinTimes.SubValue(data.SpinTimes.Value - 1, ShowType::Update));
    StepFrame();
    // Taken while a spin is left, to compare with after the recovery; the lit colours are not
    // written down here.
    const engine::Color lit = SpinColor();
    const engine::Color label = SpinLabelColor();
    EXPECT_FALSE(Visible(kNextSpin)) << "one spin left is a playable machine";

    ASSERT_TRUE(engine::Click(*World, kSpinButton));
    StepFrame();
    EXPECT_EQ(data.SpinTimes.Value, 0);
    EXPECT_FALSE(Visible(kNextSpin)) << "the last spin's reels run as any other";
    ASSERT_TRUE(StepUntil([] { return !SlotsManager::IsRunning; }, 10));
    StepFrame();
    EXPECT_EQ(SpinColor(), SlotsFeel::kSpinDimmed);
    EXPECT_EQ(SpinLabelColor(), SlotsFeel::kLabelDimmed);
    // The countdown text comes from the recovery timer, so the checks below mean something only
    // while it runs.
    ASSERT_TRUE(data.IsRecover);
    EXPECT_TRUE(Visible(kNextSpin));
    EXPECT_EQ(TextOf(kNextSpin), "next spin in " + MinutesSeconds(data.RecoverSpinTimeLeft));
    const std::int32_t before = data.RecoverSpinTimeLeft;
    StepSeconds(2.05);
    // Makes sure the timer has moved; otherwise the same text as before would pass as a countdown.
    ASSERT_LT(data.RecoverSpinTimeLeft, before);
    EXPECT_EQ(TextOf(kNextSpin), "next spin in " + MinutesSeconds(data.RecoverSpinTimeLeft))
        << "it counts down";

    // Emptied so that the list below holds the sounds of this one press and nothing from the spin
    // before.
    Audio.Sounds.clear();
    ASSERT_TRUE(engine::Click(*World, kSpinButton)) << "a dimmed Spin still takes the press";
    EXPECT_TRUE(Visible("FirstLevelPanel/MoreSpinPanel")) << "the offer of spins for an advert";
    EXPECT_EQ(Audio.Sounds, (std::vector<std::string>{"spin"}));
    EXPECT_FALSE(SlotsManager::IsRunning);
    EXPECT_EQ(data.SpinTimes.Value, 0);
    StepSeconds(1.1);
    ASSERT_TRUE(engine::Click(*World, "Game/Canvas/UIManager/FirstLevelPanel/MoreSpinPanel/Board/Close"));

    data.RecoverSpinTimeLeft = 1;  // the next recovery tick grants the spin
    // The spin has to come from the recovery tick itself, since nothing in the test adds one; 3 s
    // leaves room for that tick.
    ASSERT_TRUE(StepUntil([&] { return data.SpinTimes.Value == 1; }, 3));
    StepFrame();
    EXPECT_EQ(SpinColor(), lit) << "a recovered spin lights the button again";
    EXPECT_EQ(SpinLabelColor(), label);
    EXPECT_FALSE(Visible(kNextSpin));
}

TEST(SpinCountdown, ReadsAsMinutesAndSeconds) {
    EXPECT_EQ(SlotsFeel::Countdown(272), "4:32");
    EXPECT_EQ(SlotsFeel::Countdown(5), "0:05");
    EXPECT_EQ(SlotsFeel::Countdown(600), "10:00");
    // 3723 = 3600 + 2 x 60 + 3. Minutes get a leading zero only when hours stand before them, as
    // 4:32 shows.
    EXPECT_EQ(SlotsFeel::Countdown(3723), "1:02:03");
    EXPECT_EQ(SlotsFeel::Countdown(-3), "0:00") << "a late tick never shows a negative time";
}

TEST_F(SlotsFeelScene, RunningAndLandingReelsAllocateNothingPerFrame) {
    Play();
    ASSERT_TRUE(engine::Click(*World, kSpinButton));
    // Past the start-up of every reel and the Stop button's reveal at 0.8 s: all three run at
    // full speed, wrapping cells and changing symbols every few frames.
    StepSeconds(0.85);
    {
        // Counts from here to the check at the end of the block. The loop steps the world
        // directly, which keeps the fixture's helpers out of the count, and 36 frames are 0.6 s.
        engine::testing::AllocationScope scope;
        for (int frame = 0; frame < 36; ++frame) {
            World->Step(engine::World::kDefaultFrameSeconds);
        }
        EXPECT_EQ(scope.Count(), 0u) << "0.85-1.45 s: the run";
    }
    // Every reel decelerating (the last one since 1.6 s) until the first lands at 2.3 s.
    StepSeconds(0.25);
    {
        // 30 frames are 0.5 s and end 0.1 s before the first landing, so what happens when a reel
        // comes to rest is not part of this count.
        engine::testing::AllocationScope scope;
        for (int frame = 0; frame < 30; ++frame) {
            World->Step(engine::World::kDefaultFrameSeconds);
        }
        EXPECT_EQ(scope.Count(), 0u) << "1.7-2.2 s: the landing";
    }
}

}  // namespace
}  // namespace lumbra
