/*
 * Tests how GameData moves a player through the levels: which card and stage each step unlocks,
 * what it charges, what is stored, and when a level is finished. StartAt gives a rich player on a
 * chosen level; the tests then call DoChangeLevelUnlockData step by step and DoUnlockLevel at the
 * end, comparing memory with the store after the calls. The last test runs the same path in a
 * child process that is killed partway, and checks that the journal kept in the store lets the
 * next start bring payment and progress back into agreement.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/storage/ChildProcess.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TempFolder.h"
#include "game/data/LevelWriteJournal.h"
#include "game/support/PlayerFixture.h"

namespace lumbra {
namespace {

using Type = UnlockType;

// Twelve levels of two cards (the first has one) and six priced steps each; step s of level l
// costs (l + 1) * 100 + s coins, so every charge says which row it came from.
GameConfig LadderConfig(std::int32_t ownBalls = 0, std::int32_t anyBalls = 0) {
    // Ball prices default to zero, so most tests pay in coins alone up to level index 8. From
    // index 9 on each step also costs one sun ball.
    GameConfig config;
    config.ArcadeCardCount = {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    config.levelUnlockCostData.resize(12);
    for (int level = 0; level < 12; ++level) {
        for (int step = 0; step < 6; ++step) {
            config.levelUnlockCostData[level].push_back(
                LevelUnlockCost{(level + 1) * 100 + step, ownBalls, anyBalls, level >= 9 ? 1 : 0});
        }
    }
    return config;
}

// Works on GameData and its store directly, without a scene.
class LevelProgress : public testing::PlayerFixture {
  protected:
    // A new player on level `level` with plenty of everything.
    void StartAt(std::int32_t level, GameConfig config = LadderConfig()) {
        // The prices and card counts must be in place before InitGameData and ResetCardsState,
        // which build the card state for the level. The level is written both to the store and to
        // memory so that the two agree from the start.
        Data().GameConfig = std::move(config);
        Data().InitGameData();
        Store.SetInt("level", level);
        Data().CurrentLevel.Value = level;
        Data().ResetCardsState();
        // The whole ladder costs 46,980 coins, so a million never runs short by accident.
        Data().Coin.AddValue(1'000'000, ShowType::Nil);
        Data().SpecialBall.AddValue(100, ShowType::Nil);
    }
    std::string Cards() const { return Store.GetString("levelUnlock"); }
};

TEST_F(LevelProgress, StagesRunAcrossTheCardsAndEachStepChargesItsOwnRow) {
    StartAt(1);
    struct Row {
        Type type;
        std::int32_t card;
        std::int32_t charged;
        const char* stored;
    };
    // Two cards with three stages make six steps, and a stage covers both cards before the next
    // one begins. The fourth step has index 3: 3 / 2 gives stage 1, Color, and 3 % 2 gives card 1.
    // The seventh call charges nothing and just sets the completed flag.
    const Row rows[] = {
        {Type::OverTurn, 0, 200,
         R"({"OverTurn":[1,0],"Color":[0,0],"Light":[0,0],"Step":1,"CanbeUplocked":false})"},
        {Type::OverTurn, 1, 201,
         R"({"OverTurn":[1,1],"Color":[0,0],"Light":[0,0],"Step":2,"CanbeUplocked":false})"},
        {Type::Color, 0, 202,
         R"({"OverTurn":[1,1],"Color":[1,0],"Light":[0,0],"Step":3,"CanbeUplocked":false})"},
        {Type::Color, 1, 203,
         R"({"OverTurn":[1,1],"Color":[1,1],"Light":[0,0],"Step":4,"CanbeUplocked":false})"},
        {Type::Light, 0, 204,
         R"({"OverTurn":[1,1],"Color":[1,1],"Light":[1,0],"Step":5,"CanbeUplocked":false})"},
        {Type::Light, 1, 205,
         R"({"OverTurn":[1,1],"Color":[1,1],"Light":[1,1],"Step":6,"CanbeUplocked":false})"},
        {Type::Complete, 0, 0,
         R"({"OverTurn":[1,1],"Color":[1,1],"Light":[1,1],"Step":6,"CanbeUplocked":true})"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        // Composing the level must stay impossible until all six steps are paid, so the check may
        // hold on the Complete row alone.
        EXPECT_FALSE(Data().CheckCanComposeLevel() && row.type != Type::Complete);
        const std::int32_t before = Data().Coin.Value;
        const auto response = Data().DoChangeLevelUnlockData();
        ASSERT_TRUE(response.has_value());
        EXPECT_EQ(*response, (LevelUnlockResponseData{row.type, row.card}));
        EXPECT_EQ(before - Data().Coin.Value, row.charged);
        EXPECT_EQ(Store.GetInt("3002"), Data().Coin.Value);
        EXPECT_EQ(Cards(), row.stored);
        EXPECT_FALSE(Store.HasKey(LevelWriteJournal::kKey)) << "the journal goes once the write is whole";
    }
    EXPECT_TRUE(Data().CheckCanComposeLevel());
    EXPECT_EQ(Data().GetLevelUnlockCost().CoinCost, 205) << "the last row once every step is paid";
    // The free Complete call adds no report, so the newest one is still the sixth step's 205.
    EXPECT_EQ(Recorded.Reports.back(), "sub 3002 205") << "coins paid are reported to the service";
}

TEST_F(LevelProgress, APaymentTakesTheOwnKindFirstThenAnyKindInOrderAndNeverPartOfAPrice) {
    struct Case {
        const char* name;
        std::int32_t cost1, cost2, sun;
        std::vector<std::int32_t> held;  // kinds 0, 1, 2, ... (the level is kind 2)
        std::int32_t sunHeld;
        bool affordable;
        std::vector<std::int32_t> left;
    };
    // In the third case kind 2 pays its own price of 1 first. The 3 of any kind then take two
    // balls of kind 0 and one of kind 1, which turns {2, 2, 1} into {0, 1, 0}. In the second case
    // 3 balls cover the own price of 2 but not the 3 that follow, so all of them stay.
    const Case cases[] = {
        {"the own kind pays for both", 2, 3, 0, {0, 0, 5}, 0, true, {0, 0, 0}},
        {"too few once the own kind's price is taken", 2, 3, 0, {0, 0, 3}, 0, false, {0, 0, 3}},
        {"any kind walks from kind 0", 1, 3, 0, {2, 2, 1}, 0, true, {0, 1, 0}},
        {"own kind missing", 1, 0, 0, {9, 9, 0}, 0, false, {9, 9, 0}},
        {"sun balls", 0, 0, 2, {0, 0, 0}, 2, true, {0, 0, 0}},
        {"too few sun balls", 0, 0, 2, {0, 0, 0}, 1, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new player: the instance is dropped and the store emptied before Bind
        // joins them again, or balls from the last case would still be held.
        GameData::ResetInstance();
        Store.DeleteAll();
        Bind();
        GameConfig config = LadderConfig();
        // Replaces just the first step of level 2, the one that StartAt leaves next in line.
        config.levelUnlockCostData[2][0] = LevelUnlockCost{50, c.cost1, c.cost2, c.sun};
        StartAt(2, config);
        for (std::size_t kind = 0; kind < c.held.size(); ++kind) {
            Data().AddArcadeBall(static_cast<int>(kind), c.held[kind]);
        }
        // StartAt hands out 100 sun balls; taking away all but sunHeld leaves the case's own
        // number, for example 100 - 98 = 2.
        Data().SpecialBall.SubValue(Data().SpecialBall.Value - c.sunHeld, ShowType::Nil);
        const std::string cardsBefore = Cards();

        EXPECT_EQ(Data().CanAffordLevelStep(), c.affordable);
        const auto response = Data().DoChangeLevelUnlockData();
        EXPECT_EQ(response.has_value(), c.affordable);
        for (std::size_t kind = 0; kind < c.left.size(); ++kind) {
            EXPECT_EQ(Store.GetInt("arcade" + std::to_string(kind)), c.left[kind]) << "kind " << kind;
        }
        // The balls are read from the store, so a payment made in memory but not saved would fail
        // here.
        EXPECT_EQ(Store.GetInt("specialBall"), c.affordable ? c.sunHeld - c.sun : c.sunHeld);
        EXPECT_EQ(Data().Coin.Value, c.affordable ? 1'000'000 - 50 : 1'000'000);
        if (!c.affordable) {
            EXPECT_EQ(Cards(), cardsBefore) << "an unaffordable step changes nothing";
        }
    }
}

TEST_F(LevelProgress, AfterARestartInTheMiddleOfALevelTheNextTapChargesTheNextRow) {
    StartAt(3);
    ASSERT_TRUE(Data().DoChangeLevelUnlockData());
    ASSERT_TRUE(Data().DoChangeLevelUnlockData());
    ASSERT_TRUE(Data().DoChangeLevelUnlockData());
    const std::int32_t coins = Data().Coin.Value;

    // Copied by value, because ResetInstance discards the object that holds it. The store is
    // deliberately not cleared: it is what carries the progress over.
    GameConfig config = Data().GameConfig;
    GameData::ResetInstance();
    Bind();
    Data().GameConfig = config;
    // An hour passes between the two runs, and the clock and TimeNow move together before the data
    // is loaded.
    NowMs += 3'600'000;
    GameManager::TimeNow = Utils::GetDateTimeByStamp(NowMs);
    Data().InitGameData();
    EXPECT_EQ(Data().LevelUnlockData.Step, 3);
    EXPECT_EQ(Data().Coin.Value, coins);
    const auto response = Data().DoChangeLevelUnlockData();
    ASSERT_TRUE(response);
    EXPECT_EQ(*response, (LevelUnlockResponseData{Type::Color, 1}));
    // Step 3 of level 3 costs (3 + 1) * 100 + 3 = 403; charging row 0 again would cost 400.
    EXPECT_EQ(coins - Data().Coin.Value, 403);
}

TEST_F(LevelProgress, FinishingALevelOpensTheNextWithFreshCardsAndPaysItsSpins) {
    StartAt(0);
    // Three calls pay the three stages and the fourth completes the level. The last two still
    // answer, but leave Step at 3.
    for (int step = 0; step < 6; ++step) {
        ASSERT_TRUE(Data().DoChangeLevelUnlockData());
    }
    EXPECT_EQ(Data().LevelUnlockData.Step, 3) << "a one-card level has three stages";
    EXPECT_TRUE(Data().LevelUnlockData.CanbeUplocked);
    const std::int32_t spins = Data().SpinTimes.Value;
    // Drops what the steps displayed, so that the list compared below holds the effect of
    // DoUnlockLevel alone.
    Recorded.Shown.clear();

    Data().DoUnlockLevel();
    EXPECT_EQ(Data().CurrentLevel.Value, 1);
    EXPECT_EQ(Store.GetInt("level"), 1);
    // The new level has two cards, so the stored lists grow from one entry to two.
    EXPECT_EQ(Cards(), R"({"OverTurn":[0,0],"Color":[0,0],"Light":[0,0],"Step":0,"CanbeUplocked":false})");
    EXPECT_EQ(Data().SpinTimes.Value, spins + 10);
    EXPECT_EQ(Store.GetInt("spinTimesLeft"), spins + 10);
    EXPECT_FALSE(Data().IsRecover) << "30 spins are above the recovery limit";
    EXPECT_EQ(Recorded.Shown, (std::vector<std::string>{"spinTimesLeft 20+10"})) << "the spins roll up";
    EXPECT_EQ(Recorded.Events.back(), "level_0");
    EXPECT_EQ(Data().GetLevelUnlockCost().CoinCost, 200);
}

TEST_F(LevelProgress, TheLastLevelStopsBeforeItsLastStar) {
    StartAt(11);
    for (int step = 0; step < 5; ++step) {
        EXPECT_FALSE(Data().CheckIsLastStep()) << "step " << step;
        ASSERT_TRUE(Data().DoChangeLevelUnlockData());
    }
    // Five of six steps are paid; the one left would light the star of card 1.
    EXPECT_TRUE(Data().CheckIsLastStep()) << "the next-to-last card's star is lit";
    // The same instance is moved back a level with new cards, to show that the stop depends on the
    // level and not on the step count.
    StartAt(10);
    for (int step = 0; step < 6; ++step) {
        ASSERT_TRUE(Data().DoChangeLevelUnlockData());
    }
    EXPECT_FALSE(Data().CheckIsLastStep()) << "only level index 11 stops";
}

TEST_F(LevelProgress, TheLevelHintShowsOnceTheButtonIsOutAndTheStepIsAffordable) {
    StartAt(1);
    // StartAt gives a million coins, so they are taken away to begin below the price of 200.
    Data().Coin.SubValue(Data().Coin.Value, ShowType::Nil);
    Data().CheckCanUnlockLevel();
    Data().Coin.AddValue(200, ShowType::Nil);
    Data().CheckCanUnlockLevel();
    EXPECT_TRUE(Recorded.Guides.empty()) << "the level button is not out yet";
    // Both conditions are needed. The balance was enough a moment ago without this flag; now the
    // flag is set and the balance is one coin short.
    Store.SetInt("levelBtn", 1);
    Data().Coin.SubValue(1, ShowType::Nil);
    Data().CheckCanUnlockLevel();
    EXPECT_TRUE(Recorded.Guides.empty()) << "199 coins do not pay 200";
    Data().Coin.AddValue(1, ShowType::Nil);
    Data().CheckCanUnlockLevel();
    EXPECT_EQ(Recorded.Guides, (std::vector<std::string>{"Level"})) << "the hint comes without the mask";
}

// What the player holds after `level` levels and `step` steps of the next, from the start values
// of the kill test below (one own ball and one of any kind per step; a sun ball from level 9 on).
struct Holdings {
    std::int64_t coins, balls, sun, spins;
};
Holdings Expected(const GameConfig& config, std::int32_t level, std::int32_t step) {
    // Balls of all twelve kinds are held as one sum, since a price of any kind may be taken from
    // different kinds.
    Holdings held{1'000'000, 12 * 1000, 1000, 20};
    for (std::int32_t l = 0; l <= level && l < 12; ++l) {
        const auto& rows = config.levelUnlockCostData[l];
        // Finished levels count all their rows, the current one the first step rows. For level 1,
        // step 2 that is 615 + 200 + 201 = 1016 coins and 8 * 2 = 16 balls, leaving 998,984 and
        // 11,984.
        const std::size_t paid = l < level ? rows.size() : static_cast<std::size_t>(step);
        for (std::size_t s = 0; s < paid; ++s) {
            held.coins -= rows[s].CoinCost;
            held.balls -= rows[s].BallCost1 + rows[s].BallCost2;
            held.sun -= rows[s].SunCost;
        }
    }
    held.spins += std::int64_t{level} * config.LevelReward;
    return held;
}

constexpr std::int64_t kCrashStartMs = 1'710'072'000'000;  // 2024-03-10 12:00 UTC

// The game pays level steps in a child process, which the test kills with SIGKILL at random
// moments; every next start must find each payment matched by its step: nothing paid for a step
// that is not stored, no step stored that was not paid, no level's spins lost or paid twice.
TEST(LevelCrash, AKillBetweenPayingAStepAndStoringItNeitherLosesNorRepeatsThePayment) {
    engine::testing::TempFolder folder;
    const auto file = folder.Path() / "playerprefs.db";
    GameConfig config = LadderConfig(1, 1);
    // Three steps for the two-card levels would leave stages undone; the kill test wants every
    // step to do something.
    config.ArcadeCardCount = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    // Starts the game as a new process would: a new instance, bound to the store, given its prices
    // and time, then initialised from what is stored. GameData keeps a pointer to the store, so
    // the store must stay open as long as the data is used.
    const auto load = [&](engine::KeyValueStore& store) -> GameData& {
        GameData::ResetInstance();
        GameData& data = GameData::Instance();
        PlayerPorts ports;
        ports.Store = &store;
        // The same moment on each start, so no passing time can add spins and blur the comparison.
        ports.UtcNowMs = [] { return kCrashStartMs; };
        data.Bind(std::move(ports));
        data.GameConfig = config;
        GameManager::TimeNow = Utils::GetDateTimeByStamp(kCrashStartMs);
        data.InitGameData();
        return data;
    };
    {
        // The inner scope closes the store before the first child opens the same file.
        engine::KeyValueStore store(file);
        GameData& data = load(store);
        data.Coin.AddValue(1'000'000, ShowType::Nil);
        data.SpecialBall.AddValue(1000, ShowType::Nil);
        for (int kind = 0; kind < 12; ++kind) {
            data.AddArcadeBall(kind, 1000);
        }
    }
    // A fixed seed repeats the choice of reports to wait for; where exactly the kill lands still
    // depends on timing.
    std::mt19937 random(20261225);
    int repaired = 0;
    for (int round = 0; round < 32; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int killAfter = std::uniform_int_distribution<int>(1, 3)(random);
        engine::testing::ChildProcess child([&](const engine::testing::ChildProcess::Report& report) {
            engine::KeyValueStore store(file);
            GameData& data = load(store);
            // Runs until it is killed. At the last step it stops paying but keeps reporting, so
            // the parent's wait for reports still ends.
            for (;;) {
                if (!data.CheckIsLastStep()) {
                    const auto response = data.DoChangeLevelUnlockData();
                    if (response && response->Type == UnlockType::Complete) {
                        data.DoUnlockLevel();
                    }
                }
                report(data.LevelUnlockData.Step);
            }
        });
        // Waiting for one to three reports makes sure that the child has got through its start and
        // is at work when the kill comes.
        for (int reports = 0; reports < killAfter; ++reports) {
            ASSERT_TRUE(child.NextReport().has_value()) << "the child stopped on its own";
        }
        child.Kill();

        engine::KeyValueStore store(file);
        // Must be read before load. A journal present here means a write was cut off, and load is
        // expected to finish it and remove the key.
        repaired += store.HasKey(LevelWriteJournal::kKey) ? 1 : 0;
        GameData& data = load(store);
        EXPECT_FALSE(store.HasKey(LevelWriteJournal::kKey));
        // The expected holdings are worked out from the level and step that survived, so any lost
        // or repeated payment shows as a difference.
        const Holdings want = Expected(config, data.CurrentLevel.Value, data.LevelUnlockData.Step);
        EXPECT_EQ(store.GetInt("3002"), want.coins)
            << "level " << data.CurrentLevel.Value << " step " << data.LevelUnlockData.Step;
        EXPECT_EQ(data.GetAllOtherArcadeBallCount(), want.balls);
        EXPECT_EQ(store.GetInt("specialBall"), want.sun);
        EXPECT_EQ(store.GetInt("spinTimesLeft"), want.spins);
        const auto& cards = data.LevelUnlockData;
        // Each paid step sets one flag among the three lists, so their sum must equal Step even
        // when the kill fell between two writes.
        EXPECT_EQ(std::accumulate(cards.OverTurn.begin(), cards.OverTurn.end(), 0) +
                      std::accumulate(cards.Color.begin(), cards.Color.end(), 0) +
                      std::accumulate(cards.Light.begin(), cards.Light.end(), 0),
                  cards.Step)
            << "one stage per paid step";
    }
    // Recorded, not asserted: the number of kills that hit a write in progress varies from run to
    // run.
    RecordProperty("interrupted_writes_finished", repaired);
}

}  // namespace
}  // namespace lumbra
