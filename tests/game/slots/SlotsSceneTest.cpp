/*
 * Plays the slot machine through its real buttons in a headless game scene and checks reels,
 * sounds, balances and panels at set moments of game time. The fixture boots the scene, reads the
 * pay line from the visible symbols, and runs whole spins for tests that need one finished first.
 * A press draws the result, the reels then show it, and the prize follows on timers, so most
 * checks step to just before and just after a deadline. The reward tables, the player data and the
 * running flag are shared by scene and test, which lets a test rig the draw before pressing Spin.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTestDriver.h"
#include "game/slots/Cell.h"
#include "game/slots/Reel.h"
#include "game/slots/SlotsManager.h"
#include "game/slots/SlotsPanel.h"
#include "game/support/GameScene.h"

namespace lumbra {
namespace {

// Clicks take the full path from the scene root, while Find, Visible and TextOf add
// "Game/Canvas/UIManager/" themselves and take the shorter form.
constexpr const char* kSpin = "Game/Canvas/UIManager/BasePanel/SlotsPanel/Spin";
constexpr const char* kStop = "Game/Canvas/UIManager/BasePanel/SlotsPanel/Stop";

class SlotsScene : public testing::GameScene {
  protected:
    // Returns void because ASSERT_TRUE needs a void function. It goes first in a test, since the
    // accessors below look objects up in the world it boots.
    void Play() {
        Boot();
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
        // Sounds made while loading are dropped, so later counts and whole-list comparisons start
        // from the first press.
        Audio.Sounds.clear();
    }
    SlotsPanel& Panel() const { return *Find("BasePanel/SlotsPanel")->GetComponent<SlotsPanel>(); }
    SlotsManager& Manager() const { return *Find("BasePanel/SlotsPanel")->GetComponent<SlotsManager>(); }
    // What the player sees on the pay line: the one visible symbol child of each pay-line cell.
    std::vector<std::string> PayLine() const {
        // Two symbols left visible in one cell are joined, as in "Wheel+Box", and an empty cell
        // gives "<nothing>". Neither equals a single picture name, so a half-finished symbol swap
        // fails the comparison.
        std::vector<std::string> shown;
        for (const Reel* reel : Panel().Reels()) {
            std::string visible;
            for (const auto& child : reel->PayLineCell().GetGameObject().Children()) {
                if (child->ActiveSelf()) {
                    visible += (visible.empty() ? "" : "+") + child->Name();
                }
            }
            shown.push_back(visible.empty() ? "<nothing>" : visible);
        }
        return shown;
    }
    // The picture a symbol has in the scene.
    static std::string Picture(CellCode code) {
        // The scene's names differ from the codes in places: Coin_2 is "MiddleCoin" and NoReward
        // is "None". A code without a case of its own is expected to show the small coin.
        switch (code) {
            case CellCode::Coin_1:
                return "SmallCoin";
            case CellCode::Coin_2:
                return "MiddleCoin";
            case CellCode::Coin_3:
                return "BigCoin";
            case CellCode::Ticket:
                return "Ticket";
            case CellCode::Canno:
                return "Canno";
            case CellCode::Wheel:
                return "Wheel";
            case CellCode::Box:
                return "Box";
            case CellCode::Spin:
                return "Spin";
            case CellCode::NoReward:
                return "None";
            default:
                return "SmallCoin";
        }
    }
    static std::vector<std::string> Line(CellCode code) { return std::vector<std::string>(3, Picture(code)); }
    static std::vector<std::string> Line(const std::array<CellCode, 3>& codes) {
        return {Picture(codes[0]), Picture(codes[1]), Picture(codes[2])};
    }
    // The two iterators come from separate Reels() calls, so both calls must refer to the same
    // container.
    bool AllReelsAtRest() const {
        return std::none_of(Panel().Reels().begin(), Panel().Reels().end(),
                            [](const Reel* reel) { return reel->IsRunning(); });
    }
    // Every cell sits exactly on its place in the loop, the pay-line cell on the pay line.
    void ExpectCellsInPlace() const {
        // The comparison is exact on purpose: cells sit 150 apart at 150, 0 and -150, and a reel
        // that stopped a fraction off its place would fail.
        for (const Reel* reel : Panel().Reels()) {
            EXPECT_EQ(reel->cells[0]->GetTransform().LocalPosition().y, 150.0f);
            EXPECT_EQ(reel->PayLineCell().GetTransform().LocalPosition().y, 0.0f);
            EXPECT_EQ(reel->cells[2]->GetTransform().LocalPosition().y, -150.0f);
        }
    }
    // Spins once, from the button, and waits until the machine is idle again.
    void SpinToTheEnd() {
        // Idle comes before won coins are credited, so a caller that needs the new balance must
        // step further. The 10 s limit leaves room for a full coin spin, about 3.3 + 0.9 + 0.5 =
        // 4.7 s.
        ASSERT_TRUE(engine::Click(*World, kSpin));
        ASSERT_TRUE(StepUntil([] { return !SlotsManager::IsRunning; }, 10));
        ASSERT_TRUE(AllReelsAtRest());
    }
    int Count(const std::vector<std::string>& list, const std::string& item) const {
        return static_cast<int>(std::count(list.begin(), list.end(), item));
    }
};

TEST_F(SlotsScene, AFullSpinFromTheButtonToThePayout) {
    Play();
    GameData& data = GameData::Instance();
    // At rest the machine shows a mixed line with the "no prize" picture in the middle: nothing on
    // it reads as a win or as a bonus about to open.
    EXPECT_EQ(PayLine(), (std::vector<std::string>{"SmallCoin", "None", "BigCoin"}));
    EXPECT_TRUE(Visible("BasePanel/MainPanel/Guides/spinFinger"));

    ASSERT_TRUE(engine::Click(*World, kSpin));
    EXPECT_TRUE(SlotsManager::IsRunning);
    // The spin is paid for at the press, not when the reels stop: 20 at the start, 19 now.
    EXPECT_EQ(data.SpinTimes.Value, 19);
    EXPECT_FALSE(Visible("BasePanel/MainPanel/Guides/spinFinger"));
    EXPECT_FALSE(Find("BasePanel/SlotsPanel/Spin")->GetComponent<engine::Button>()->Interactable());
    // 0.7 s and then 0.9 s in total fall on either side of the 0.8 s at which Stop appears.
    StepSeconds(0.7);
    EXPECT_FALSE(Visible("BasePanel/SlotsPanel/Stop"));
    StepSeconds(0.2);
    EXPECT_TRUE(Visible("BasePanel/SlotsPanel/Stop")) << "Stop replaces Spin 0.8 s in";
    EXPECT_FALSE(Visible("BasePanel/SlotsPanel/Spin"));

    // The new player's first line is scripted: three middle coins, 1000 coins.
    double elapsed = 0.9;
    ASSERT_TRUE(StepUntil([&] {
        elapsed += engine::World::kDefaultFrameSeconds;
        return Manager().reelStopCount == 3;
    }));
    EXPECT_NEAR(elapsed, 3.3, 0.1) << "the machine ends 3.3 s after the start";
    EXPECT_EQ(PayLine(), Line(CellCode::Coin_2));
    ExpectCellsInPlace();
    EXPECT_EQ(Count(Audio.Sounds, "slot_stop"), 3);
    EXPECT_EQ(Audio.Stopped, (std::vector<std::string>{"slot_slot"}));
    EXPECT_EQ(Audio.Sounds.back(), "slot_win");

    StepSeconds(0.85);
    EXPECT_EQ(Count(Audio.Sounds, "coin_fly"), 0);
    EXPECT_GT(Panel().Reels()[0]->PayLineCell().GetTransform().LocalScale().x, 1.0f)
        << "the winning cells pulse";
    StepSeconds(0.1);  // 0.9 s after the last reel: the payout
    EXPECT_EQ(Count(Audio.Sounds, "coin_fly"), 1);
    EXPECT_TRUE(Visible("BasePanel/MainPanel/AssetsEffect/Particle1")) << "coins fly to the counter";
    EXPECT_EQ(data.Coin.Value, 0) << "the coins land 1 s after the payout starts";
    // The payout began about 0.05 s ago. This step reaches 0.45 s and the next 0.6 s, on either
    // side of the 0.5 s at which the machine goes idle.
    StepSeconds(0.4);
    EXPECT_TRUE(SlotsManager::IsRunning);
    StepSeconds(0.15);
    EXPECT_FALSE(SlotsManager::IsRunning) << "idle 0.5 s after the payout";
    for (const Reel* reel : Panel().Reels()) {
        EXPECT_EQ(reel->PayLineCell().GetTransform().LocalScale().x, 1.0f);
    }
    EXPECT_TRUE(Visible("BasePanel/SlotsPanel/Spin"));
    EXPECT_FALSE(Visible("BasePanel/SlotsPanel/Stop"));
    EXPECT_TRUE(Find("BasePanel/SlotsPanel/Spin")->GetComponent<engine::Button>()->Interactable());

    // About 1.1 s into the payout, just past the landing at 1 s. The credit must then show in the
    // player data, the device store and the session's asset log.
    StepSeconds(0.5);
    EXPECT_EQ(data.Coin.Value, 1000);
    EXPECT_EQ(Store.GetInt("3002"), 1000);
    EXPECT_EQ(Count(Session.Assets, "+3002 1000"), 1);
    EXPECT_TRUE(Visible("BasePanel/MainPanel/Coin/Effect"));
    EXPECT_EQ(TextOf("BasePanel/MainPanel/Coin/Effect"), "Coin + 1000");
    StepSeconds(1.5);
    EXPECT_EQ(TextOf("BasePanel/MainPanel/Coin/Value"), "1,000") << "the counter rolled up";
    EXPECT_FALSE(Visible("BasePanel/MainPanel/Coin/Effect"));
    EXPECT_FALSE(Visible("BasePanel/MainPanel/AssetsEffect/Particle1"));
    EXPECT_EQ(Count(Session.Events, "spin"), 1);

    // The steps add up to about 13.3 s since the press: 3.3 + 0.95 + 0.55 + 0.5 + 1.5 + 6.5.
    StepSeconds(6.5);
    EXPECT_TRUE(Visible("BasePanel/MainPanel/Guides/spinFinger")) << "the hint returns 10 s after the spin";
}

TEST_F(SlotsScene, TheEarlyStopLandsEveryReelOnTheDrawnSymbolOneAfterAnother) {
    Play();
    SpinToTheEnd();  // the scripted coins
    // Lets the first prize land, so that its 1000 coins are a settled balance for the check at the
    // end.
    StepSeconds(1.5);
    Audio.Sounds.clear();

    ASSERT_TRUE(engine::Click(*World, kSpin));  // the second scripted line: wheels
    // A copy taken right after the press, before any reel stops. Comparing the final line with it
    // shows that stopping early changes the timing and not the result.
    const SlotsResult drawn = GameRewardManager::Instance().SlotsResult;
    EXPECT_EQ(drawn.RewardCode, CellCode::Wheel);
    StepSeconds(1.0);
    ASSERT_TRUE(engine::Click(*World, kStop));
    EXPECT_EQ(Count(Audio.Sounds, "spin"), 2) << "Stop sounds like Spin";
    EXPECT_FALSE(Find("BasePanel/SlotsPanel/Stop")->GetComponent<engine::Button>()->Interactable());

    std::vector<double> stops;
    double elapsed = 0;
    int seen = 0;
    // The 2 s limit is shorter than the 2.3 s an unstopped spin would still need (3.3 - 1.0), so a
    // Stop press without effect fails here.
    ASSERT_TRUE(StepUntil(
        [&] {
            elapsed += engine::World::kDefaultFrameSeconds;
            // One entry is added per frame in which the count rose. Two reels landing in the same
            // frame give fewer than three entries, and so does a count left at 3 by the spin
            // before; the size check catches both.
            if (Manager().reelStopCount > seen) {
                seen = Manager().reelStopCount;
                stops.push_back(elapsed);
            }
            return seen == 3;
        },
        2));
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_NEAR(stops[2], 0.9, 0.05) << "all three reels land within about 0.9 s";
    EXPECT_NEAR(stops[1] - stops[0], 0.1, 0.02);
    EXPECT_NEAR(stops[2] - stops[1], 0.1, 0.02);
    EXPECT_EQ(PayLine(), Line(drawn.CodeList));
    ExpectCellsInPlace();
    EXPECT_EQ(Count(Audio.Sounds, "triggle"), 1) << "a bonus line";

    // The wheel line opens the transition 0.9 s after the last reel stops.
    StepSeconds(0.85);
    EXPECT_FALSE(Visible("FirstLevelPanel/ChangeScenePanel"));
    StepSeconds(0.1);
    EXPECT_TRUE(Visible("FirstLevelPanel/ChangeScenePanel"));
    EXPECT_EQ(GameData::Instance().WheelUseTimes.Value, 1);
    EXPECT_EQ(GameData::Instance().Coin.Value, 1000) << "a bonus line pays no coins";
}

TEST_F(SlotsScene, TheScriptedStartOfANewPlayer) {
    Play();
    // This order fixes the totals below: 1000 coins, a wheel, 500 coins, a box.
    const std::vector<CellCode> expected{CellCode::Coin_2, CellCode::Wheel, CellCode::Coin_1, CellCode::Box};
    for (CellCode code : expected) {
        SpinToTheEnd();
        EXPECT_EQ(PayLine(), Line(code));
        StepSeconds(3);  // the coins land, a transition closes again
        // The wheel game has to be played out before Spin can be pressed again. The box line comes
        // last, so nothing has to be closed after it.
        if (code == CellCode::Wheel) {
            ASSERT_TRUE(PlayOutFirstWheelGame());
        }
    }
    const GameData& data = GameData::Instance();
    EXPECT_EQ(data.Coin.Value, 1000 + 500);
    EXPECT_EQ(data.WheelUseTimes.Value, 1);
    EXPECT_EQ(data.BoxUseTimes.Value, 1);
    EXPECT_EQ(data.SpinTimes.Value, 16);
    EXPECT_EQ(data.SpinUseTimes.Value, 4);
    EXPECT_EQ(Session.Behaviours, (std::map<std::string, std::int64_t>{{"spin", 4}}))
        << "the session counts each spin; the wheel and box tallies are not uploaded";
}

TEST_F(SlotsScene, ANoRewardLineShowsThreeDifferentSymbolsAndPaysNothing) {
    Play();
    GameRewardManager& rewards = GameRewardManager::Instance();
    // Without the scripted lines the draw falls to the weights, and with a single non-zero weight
    // in each row it can only give a no-reward line, whatever the level. SetUp replaces the
    // manager, so the change does not reach the next test.
    rewards.OriginalSlots.clear();
    for (auto& row : rewards.SlotsWeights) {
        row = {0, 0, 0, 0, 0, 0, 1};
    }
    for (int spin = 0; spin < 5; ++spin) {
        ASSERT_TRUE(engine::Click(*World, kSpin));
        double elapsed = 0;
        ASSERT_TRUE(StepUntil([&] {
            elapsed += engine::World::kDefaultFrameSeconds;
            return Manager().reelStopCount == 3;
        }));
        const std::vector<std::string> line = PayLine();
        // All three pairs are compared, because two unequal neighbours still allow the outer reels
        // to match.
        EXPECT_TRUE(line[0] != line[1] && line[1] != line[2] && line[0] != line[2])
            << ::testing::PrintToString(line);
        EXPECT_EQ(line, Line(rewards.SlotsResult.CodeList));
        EXPECT_TRUE(SlotsManager::IsRunning);
        // With nothing to pay, the 0.9 s wait before a payout is skipped: 0.45 s and 0.55 s fall
        // on either side of the 0.5 s to idle.
        StepSeconds(0.45);
        EXPECT_TRUE(SlotsManager::IsRunning);
        StepSeconds(0.1);
        EXPECT_FALSE(SlotsManager::IsRunning) << "idle 0.5 s after the last reel";
    }
    EXPECT_EQ(GameData::Instance().Coin.Value, 0);
    EXPECT_EQ(Count(Audio.Sounds, "slot_win") + Count(Audio.Sounds, "triggle"), 0);
}

TEST_F(SlotsScene, OutOfSpinsOpensNoReelsAndLeavesTheMainButtonsWorking) {
    Play();
    GameData& data = GameData::Instance();
    ASSERT_TRUE(data.SpinTimes.SubValue(data.SpinTimes.Value, ShowType::Update));
    ASSERT_TRUE(engine::Click(*World, kSpin));
    // The whole list is compared: the press clicks, but no reel sound follows.
    EXPECT_EQ(Audio.Sounds, (std::vector<std::string>{"spin"}));
    EXPECT_FALSE(SlotsManager::IsRunning);
    StepSeconds(0.5);
    EXPECT_TRUE(AllReelsAtRest());
    EXPECT_EQ(PayLine(), (std::vector<std::string>{"SmallCoin", "None", "BigCoin"})) << "still at rest";
    EXPECT_EQ(data.SpinUseTimes.Value, 0);
    EXPECT_TRUE(Visible("FirstLevelPanel/MoreSpinPanel")) << "the offer of spins for an advert";
    StepSeconds(1.1);
    ASSERT_TRUE(engine::Click(*World, "Game/Canvas/UIManager/FirstLevelPanel/MoreSpinPanel/Board/Close"));
    // A refused spin must not leave the main screen locked the way a running one does, so another
    // button is tried once the offer is closed.
    ASSERT_TRUE(engine::Click(*World, "Game/Canvas/UIManager/BasePanel/MainPanel/SettingBtn"));
    EXPECT_TRUE(Visible("FirstLevelPanel/SettingPanel"));
}

TEST_F(SlotsScene, TheMainScreenButtonsWaitWhileTheReelsRun) {
    Play();
    ASSERT_TRUE(engine::Click(*World, kSpin));
    StepSeconds(1);
    // The click's own result is ignored, since only the panel staying hidden matters. At 1.6 s
    // after the press the reels are still well short of their 3.3 s.
    engine::Click(*World, "Game/Canvas/UIManager/BasePanel/MainPanel/SettingBtn");
    StepSeconds(0.6);
    EXPECT_FALSE(Visible("FirstLevelPanel/SettingPanel"));
    ASSERT_TRUE(StepUntil([] { return !SlotsManager::IsRunning; }));
    ASSERT_TRUE(engine::Click(*World, "Game/Canvas/UIManager/BasePanel/MainPanel/SettingBtn"));
    EXPECT_TRUE(Visible("FirstLevelPanel/SettingPanel"));
}

TEST_F(SlotsScene, AShortSlotTableStopsTheSpinBeforeItIsPaid) {
    Play();
    GameRewardManager& rewards = GameRewardManager::Instance();
    // Only the first row remains. The scripted lines are left in place, so the short table must
    // stop even a spin whose line would not be drawn from it.
    rewards.SlotsWeights.resize(1);
    GameData::Instance().CurrentLevel.Value = 5;  // needs a later row
    engine::ScopedLogCapture log;
    ASSERT_TRUE(engine::Click(*World, kSpin));
    EXPECT_TRUE(log.Contains("slot table"));
    EXPECT_FALSE(SlotsManager::IsRunning);
    // Both tallies are untouched and the button works again, so the table has to be checked before
    // the spin is charged.
    EXPECT_EQ(GameData::Instance().SpinTimes.Value, 20);
    EXPECT_EQ(GameData::Instance().SpinUseTimes.Value, 0);
    EXPECT_TRUE(Find("BasePanel/SlotsPanel/Spin")->GetComponent<engine::Button>()->Interactable());
}

TEST_F(SlotsScene, ASpinPressedBeforeTheLastCoinsLandKeepsBothPrizes) {
    Play();
    GameRewardManager::Instance().OriginalSlots = {1, 0};  // middle coins (1000), then small (500)
    GameData& data = GameData::Instance();
    ASSERT_TRUE(engine::Click(*World, kSpin));
    ASSERT_TRUE(StepUntil([] { return !SlotsManager::IsRunning; }, 10));
    EXPECT_EQ(data.Coin.Value, 0) << "idle comes before the coins land";
    StepFrame();

    ASSERT_TRUE(engine::Click(*World, kSpin));
    EXPECT_TRUE(SlotsManager::IsRunning);
    EXPECT_EQ(data.Coin.Value, 1000) << "the first prize lands as the next spin starts";
    EXPECT_EQ(TextOf("BasePanel/MainPanel/Coin/Effect"), "Coin + 1000");
    // Passes the moment, about 0.5 s after idle, when the first prize would have landed by itself;
    // a second credit would show 2000.
    StepSeconds(0.6);
    EXPECT_EQ(data.Coin.Value, 1000) << "and only once: its timed credit was called off";

    ASSERT_TRUE(StepUntil([] { return !SlotsManager::IsRunning; }, 10));
    EXPECT_EQ(data.Coin.Value, 1000) << "the second prize keeps its own timing";
    // Idle is 0.5 s into the payout, so 0.6 s more passes the landing at 1 s: 1000 + 500.
    StepSeconds(0.6);
    EXPECT_EQ(data.Coin.Value, 1500);
    EXPECT_EQ(Store.GetInt("3002"), 1500);
    EXPECT_EQ(Session.Assets, (std::vector<std::string>{"+3002 1000", "+3002 500"}));
}

TEST_F(SlotsScene, CoinsWonAreKeptWhenTheGameQuitsBeforeTheyLand) {
    Play();
    ASSERT_TRUE(engine::Click(*World, kSpin));
    // The reels are still turning at 2 s, but the prize was drawn at the press and is already
    // owed, so quitting has to credit it at once.
    StepSeconds(2);
    World->Quit();
    EXPECT_EQ(GameData::Instance().Coin.Value, 1000);
    EXPECT_EQ(Store.GetInt("3002"), 1000);
    // Destroying the world gives any leftover credit its chance to run; a repeat would leave 2000
    // in the store.
    World.reset();
    EXPECT_EQ(Store.GetInt("3002"), 1000) << "paid once, not again when the scene goes";
}

}  // namespace
}  // namespace lumbra
