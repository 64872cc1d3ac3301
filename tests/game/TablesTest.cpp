/*
 * Builds game tables from short texts and checks the values, the defaults and the wording of the
 * errors. Most cases take the tables of MinimalTables, swap one for another text and run them
 * through Build, which reports a fault in a cell by throwing a TableError. CheckPlayable is a
 * second, stricter step on tables that were built without error, and needs more rows than the
 * minimal set has. The TablesLoad tests go through FileManager instead, which applies the tables
 * to the shared GameData and GameRewardManager, and end with the configuration the game ships
 * with.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <numeric>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "game/config/ConfigTable.h"
#include "game/config/FileManager.h"
#include "game/config/GameTables.h"
#include "game/config/PlayableTables.h"
#include "game/config/TableError.h"
#include "support/PlayerFixture.h"

namespace lumbra {
namespace {

// Small but complete tables; each case below replaces one of them.
ControlData MinimalTables() {
    // Rows end in "\r\n" and cells are split by commas. The first row is a heading but counts as
    // row 1, and the cell after the key is cell 1. These tables build without error, yet they are
    // not playable: two levels have costs and one weight row stands against several level bounds.
    return {
        {"config", "key,value\r\nstartSlot,15\r\n"},
        {"level", "key,coin,own,any,sun\r\nstep,1,2\r\nlimit,90\r\n4001,100,1,0,0\r\n4002,200,1,1,0\r\n"},
        {"slot",
         "key\r\ncount,1,2,3\r\nlevelRate,4001,4002,4003,4004,4012\r\nweight1,1,2,3,4,5,6,7\r\n"
         "slotStart,1001,1002,1003,1004\r\n"},
        {"cannon", "key\r\ncount,10,20,30\r\nchange,1,2,3\r\n"},
        {"box", "key\r\nweight,1,1,1\r\ncount,5,6,7\r\nchange,0,0,0\r\n"},
        {"wheel",
         "key\r\nlevelRate,4003,4006,4009,4012\r\nweight1,1,2,3,4,5,6,7,8,9,10,11,12,13\r\n"
         "countWeight,10,20,30,40,50\r\nwheelStart,4001\r\nwheelStartCount,2\r\n"},
    };
}

// Starts from a default GameTables each time, so no case sees values left by another.
GameTables Build(const ControlData& data) {
    return BuildGameTables(data, GameTables{});
}

// The message of the table error that valid tables give once `table` is replaced by `text`.
std::string ErrorWithTable(const std::string& table, const std::string& text) {
    ControlData data = MinimalTables();
    // Replaces the whole table, so the rows of the minimal one are gone and not merged with the
    // new ones.
    data[table] = text;
    try {
        Build(data);
    } catch (const TableError& error) {
        return error.what();
    }
    // Returned when nothing was thrown, so the search for the expected message fails and prints
    // this text. An exception of another type is not caught and fails the test by itself.
    return "no error";
}

TEST(Tables, RowsSplitAtCarriageReturnsAndKeepTheFirstRowAsItIs) {
    // The split at "\r" leaves the "\n" at the start of the next row. In rows after the first,
    // blanks, tabs and line feeds are then removed, so "\n c , 2" becomes "c,2" and "\nd\n,3"
    // becomes "d,3".
    const auto rows = GetStringToConfig("a b,\t1\r\n c , 2\r\nd\n,3", true);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "a b,\t1");
    EXPECT_EQ(rows[1], "c,2");
    EXPECT_EQ(rows[2], "d,3");
    // Bare line feeds do not end a row.
    EXPECT_EQ(GetStringToConfig("a,1\nb,2", true).size(), 1u);
    // With false as the second argument the blanks in later rows stay.
    EXPECT_EQ(GetStringToConfig("x y\r z w", false)[1], " z w");
}

TEST(Tables, EachTableReplacesItsDefaults) {
    struct Case {
        const char* what;
        const char* table;
        const char* text;
        std::function<void(const GameTables&)> check;
    };
    // A row missing from a table that is present has two outcomes in these cases: a list such as
    // CannonValue, ArcadeCardCount or WheelWeights ends up empty, while a single number such as
    // StartSpin, SpecialBallLimit or SmallCoinValue keeps its default.
    const Case cases[] = {
        {"cannon without a count row", "cannon", "key\r\nchange,1,2,3\r\n",
         [](const GameTables& t) {
             EXPECT_TRUE(t.Rewards.CannonValue.empty());
             EXPECT_EQ(t.Rewards.CannonFloatingValue, (std::vector<std::int32_t>{1, 2, 3}));
         }},
        {"config without startSlot", "config", "key,value\r\nslotRecoverTime,60\r\nslotRecoverTime,90\r\n",
         [](const GameTables& t) {
             EXPECT_EQ(t.Config.StartSpin, 20);
             EXPECT_EQ(t.Config.RecoverTime, 90) << "a later row with the same key wins";
         }},
        {"level without a step row", "level", "key\r\n4001,1,2,3,4\r\n",
         [](const GameTables& t) {
             EXPECT_TRUE(t.Config.ArcadeCardCount.empty());
             // There is a list for each of the 12 levels even when only one has a row. The size is
             // asserted first because the next line indexes into it.
             ASSERT_EQ(t.Config.levelUnlockCostData.size(), 12u);
             EXPECT_EQ(t.Config.levelUnlockCostData[0], (std::vector<LevelUnlockCost>{{1, 2, 3, 4}}));
             EXPECT_EQ(t.Rewards.SpecialBallLimit, 100);
         }},
        {"several rows of one level", "level",
         "key\r\nstep,1,2,2\r\n4001,1,0,0,0\r\n4001b,2,0,0,0\r\n4012x,9,8,7,6\r\n",
         [](const GameTables& t) {
             EXPECT_EQ(t.Config.ArcadeCardCount, (std::vector<std::int32_t>{1, 2, 2}));
             // Rows whose keys begin with the same level code are added to that level in table
             // order, so "4001" and "4001b" give level index 0 two steps. The index is the code
             // less 4001, which puts "4012x" at 11.
             EXPECT_EQ(t.Config.levelUnlockCostData[0],
                       (std::vector<LevelUnlockCost>{{1, 0, 0, 0}, {2, 0, 0, 0}}));
             EXPECT_EQ(t.Config.levelUnlockCostData[11], (std::vector<LevelUnlockCost>{{9, 8, 7, 6}}));
             EXPECT_TRUE(t.Config.levelUnlockCostData[5].empty());
         }},
        {"wheel multiplier weights are reordered", "wheel",
         "key\r\ncountWeight,10,20,30,40,50\r\nwheelStart,4005\r\n",
         [](const GameTables& t) {
             // The second and fourth weights change places: 10,20,30,40,50 is stored as
             // 10,40,30,20,50. Code that reads this list must use the stored order and not that of
             // the table.
             EXPECT_EQ(t.Rewards.WheelMuiltiWeight, (std::vector<std::int32_t>{10, 40, 30, 20, 50}));
             EXPECT_TRUE(t.Rewards.WheelWeights.empty()) << "countWeight is not a prize row";
             // The start prize counts from 1, so 4005 gives 5, unlike the level codes, whose first
             // one gives index 0.
             EXPECT_EQ(t.Rewards.OriWheelResult, 5);
         }},
        {"slot start symbols count from 1001", "slot", "key\r\nslotStart,1005,1001,1004,1006\r\n",
         [](const GameTables& t) {
             // Symbols are stored from 0, the code less 1001: 1005 becomes 4 and 1001 becomes 0.
             EXPECT_EQ(t.Rewards.OriginalSlots, (std::vector<std::int32_t>{4, 0, 3, 5}));
             EXPECT_EQ(t.Rewards.SmallCoinValue, 500) << "no count row keeps the coin values";
         }},
        {"unknown rows and blank cells around numbers", "box", "key\r\nmystery,x\r\nweight, 1 ,\t2,3\r\n",
         [](const GameTables& t) {
             // The unknown row is skipped before its cells are read as numbers; otherwise the "x"
             // in it would be a fault.
             EXPECT_EQ(t.Rewards.BoxWeight, (std::vector<std::int32_t>{1, 2, 3}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlData data = MinimalTables();
        data[c.table] = c.text;
        c.check(Build(data));
    }
}

TEST(Tables, EveryConfigKeyFillsItsOwnFieldAndKeepsItsDefaultWhenMissing) {
    struct Field {
        const char* key;
        // A pointer to a member lets one loop read a different field of GameConfig for each key.
        std::int32_t GameConfig::*field;
        std::int32_t byDefault;
    };
    const Field fields[] = {
        {"startSlot", &GameConfig::StartSpin, 20},
        {"slotRecoverTime", &GameConfig::RecoverTime, 300},
        {"slotRecoverLimit", &GameConfig::RecoverLimit, 20},
        {"adRecoverSlot", &GameConfig::RecoverCount, 20},
        {"dailyCount", &GameConfig::DailyLottoCost, 50},
        {"weeklyCount", &GameConfig::WeekLottoCost, 200},
        {"levelReward", &GameConfig::LevelReward, 10},
        {"bullet", &GameConfig::CannonCountBase, 5},
        {"adBullet", &GameConfig::ADCannonCount, 5},
        {"insertCd", &GameConfig::InsertAdCD, 20},
        {"adLimit", &GameConfig::AdLimit, 60},
        {"drawDailyReward", &GameConfig::DailyLottoReward, 500},
        {"drawDailyWinner", &GameConfig::DailyLottoWinner, 10},
        {"drawWeeklyReward", &GameConfig::WeekLottoReward, 5000},
        {"drawWeeklyWinner", &GameConfig::WeekLottoWinner, 2},
    };
    // A value no default has, different for every key, so a key read into a neighbour's field fails.
    std::string text = "key,value\r\n";
    // Counts up by one per key, giving 1001 to 1015 for the 15 fields.
    std::int32_t value = 1001;
    for (const Field& f : fields) {
        text += std::string(f.key) + "," + std::to_string(value++) + "\r\n";
    }
    ControlData data = MinimalTables();
    data["config"] = text;
    const GameConfig filled = Build(data).Config;
    // A heading without further rows is a valid table, so every field here falls back to its
    // default.
    data["config"] = "key,value\r\n";
    const GameConfig empty = Build(data).Config;
    // Starts the same count again; both loops walk through fields in the same order, so each key
    // meets the number written for it.
    value = 1001;
    for (const Field& f : fields) {
        EXPECT_EQ(filled.*(f.field), value++) << f.key;
        EXPECT_EQ(empty.*(f.field), f.byDefault) << f.key << " without its row";
    }
}

TEST(Tables, FaultsNameTheTableRowKeyAndCell) {
    struct Case {
        const char* table;
        const char* text;
        const char* message;
    };
    // The level row holds three numbers after its key and needs four, so cell 4 is the one
    // reported. In the last case "limit" is no config key, so its missing cell is ignored and the
    // fault is found in row 3.
    const Case cases[] = {
        {"level", "key\r\n4003,100,1,1\r\n", "table \"level\", row 2 (key \"4003\"), cell 4: missing"},
        {"slot", "key\r\nweight1,1,2,x,4,5,6,7\r\n",
         "table \"slot\", row 2 (key \"weight1\"), cell 3: \"x\" is not"},
        {"wheel", "key\r\nweight,1,2,3\r\n", "table \"wheel\", row 2 (key \"weight\"), cell 4: missing"},
        {"config", "key\r\nbullet,99999999999\r\n", "(key \"bullet\"), cell 1: \"99999999999\" does not fit"},
        {"cannon", "key\r\ncount,1,,3\r\n", "(key \"count\"), cell 2: \"\" is not a whole number"},
        {"box", "key\r\nchange,1,2,3-\r\n", "(key \"change\"), cell 3"},
        {"config", "key\r\nlimit\r\nstartSlot\r\n", "row 3 (key \"startSlot\"), cell 1: missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string error = ErrorWithTable(c.table, c.text);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    ControlData missing = MinimalTables();
    // A table that is absent altogether is an error, unlike an absent row, which is allowed while
    // building.
    missing.erase("box");
    EXPECT_THROW(Build(missing), TableError);
}

// Values that parse but make no sense (negative amounts, a zero time, a weight row that cannot be
// drawn from, codes outside their lists) are faults of the cell that holds them.
TEST(Tables, ValuesOutOfTheirRangeAreTableErrorsNamingTheCell) {
    struct Case {
        const char* table;
        const char* text;
        const char* message;
    };
    // Several values lie just outside a limit: 1000 is one below the first symbol code, and 4014
    // would be a 14th prize on a wheel of 13. The weights 2147483647 and 1 are each valid but add
    // up to 2147483648, one more than 32 bits hold, so the sum has to be made in a wider type to
    // be reported correctly.
    const Case cases[] = {
        {"config", "key\r\nstartSlot,-20\r\n",
         "(key \"startSlot\"), cell 1: -20 is out of range: a count is 0 or more"},
        {"config", "key\r\nslotRecoverTime,0\r\n", "(key \"slotRecoverTime\"), cell 1: 0 is out of range"},
        {"config", "key\r\nslotRecoverLimit,-1\r\n", "a limit is more than 0"},
        {"level", "key\r\nstep,1,2,101\r\n", "(key \"step\"), cell 3: 101 is out of range"},
        {"level", "key\r\nlimit,0\r\n", "(key \"limit\"), cell 1"},
        {"level", "key\r\n4002,100,-1,0,0\r\n", "(key \"4002\"), cell 2: -1 is out of range"},
        {"slot", "key\r\ncount,1,-2,3\r\n", "(key \"count\"), cell 2"},
        {"slot", "key\r\nweight1,1,2,3,4,5,6,-7\r\n", "(key \"weight1\"), cell 7: -7 is out of range"},
        {"slot", "key\r\nweight1,0,0,0,0,0,0,0\r\n", "(key \"weight1\"), cell 1: the weights add up to 0"},
        {"slot", "key\r\nweight1,2147483647,1,0,0,0,0,0\r\n", "the weights add up to 2147483648"},
        {"slot", "key\r\nlevelRate,4001,4002,4003,4004,5000\r\n", "cell 5: 5000 is out of range: a level"},
        {"slot", "key\r\nslotStart,1001,1002,1000,1004\r\n", "cell 3: 1000 is out of range"},
        {"cannon", "key\r\nchange,1,1001,3\r\n", "(key \"change\"), cell 2: 1001 is out of range"},
        {"box", "key\r\nweight,-1,1,1\r\n", "(key \"weight\"), cell 1"},
        {"wheel", "key\r\nwheelStart,4014\r\n", "(key \"wheelStart\"), cell 1: 4014 is out of range"},
        {"wheel", "key\r\ncountWeight,0,0,0,0,0\r\n", "the weights add up to 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string error = ErrorWithTable(c.table, c.text);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Checked apart from the message, since the expected texts above begin at the key or later
        // and do not include the table name.
        EXPECT_NE(error.find(std::string("table \"") + c.table + "\""), std::string::npos) << error;
    }
}

TEST(Tables, WellFormedTablesThatLackWhatADrawNeedsAreNotPlayable) {
    struct Case {
        const char* table;
        const char* text;
        const char* message;
    };
    // All of these texts can be read cell by cell; what is wrong is a row that is missing or too
    // short, or two rows that do not fit together.
    const Case cases[] = {
        {"level", "key\r\nstep,1,2,2\r\n", "table \"level\" is not playable: row \"step\" has 3 entries"},
        {"level", "key\r\nstep,1,2,2,2,2,2,2,2,2,2,2,2,2\r\n4001,1,0,0,0\r\n4002,1,0,0,0\r\n",
         "level 4003 has no cost row; every level needs at least one step"},
        {"slot", "key\r\nlevelRate,4001,4002,4003,4004,4012\r\n", "table \"slot\" is not playable"},
        {"cannon", "key\r\ncount,1,2,3\r\n", "row \"change\" needs 3 spreads"},
        {"box", "", "table \"box\" is not playable"},
        {"wheel", "key\r\nlevelRate,4003,4006,4009,4012\r\nweight1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\n",
         "but there are only 1 weight rows"},
    };
    // Completes the minimal tables into a set that passes CheckPlayable: a step row of 13 entries
    // and a cost row for each of the codes 4001 to 4012.
    ControlData playable = MinimalTables();
    playable["level"] = "key\r\nstep,1,2,2,2,2,2,2,2,2,2,2,2,2\r\n";
    for (int code = 4001; code <= 4012; ++code) {
        playable["level"] += std::to_string(code) + ",100,1,0,0\r\n";
    }
    // The levelRate row of the slot table has five bounds and the minimal table has one weight
    // row, so four more are added to match.
    playable["slot"] +=
        "weight2,1,1,1,1,1,1,1\r\nweight3,1,1,1,1,1,1,1\r\nweight4,1,1,1,1,1,1,1\r\n"
        "weight5,1,1,1,1,1,1,1\r\n";
    // The wheel has four bounds in its levelRate row and therefore needs three more weight rows,
    // each with 13 weights.
    playable["wheel"] +=
        "weight2,1,1,1,1,1,1,1,1,1,1,1,1,1\r\nweight3,1,1,1,1,1,1,1,1,1,1,1,1,1\r\n"
        "weight4,1,1,1,1,1,1,1,1,1,1,1,1,1\r\n";
    // Shows that the base set passes, so a failure in the loop below comes from the one table that
    // was swapped.
    EXPECT_NO_THROW(CheckPlayable(Build(playable)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ControlData data = playable;
        data[c.table] = c.text;
        try {
            CheckPlayable(Build(data));
            // Without this line, a case that throws nothing would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const TableError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(Tables, ControlDataMustBeAnObjectOfStrings) {
    EXPECT_EQ(ParseControlData(R"({"config":"a,1"})").at("config"), "a,1");
    // The texts are empty input, an array, a member that is a number, an object that is not
    // closed, and null, which is valid JSON but no object. Each must end in a TableError and not
    // in an exception of the JSON library.
    for (const char* bad : {"", "[1]", "{\"config\":3}", "{\"config\":\"a\"", "null"}) {
        EXPECT_THROW(ParseControlData(bad), TableError) << bad;
    }
}

// Loading through FileManager changes the shared game state, so these tests use the player
// fixture, while the ones above work on tables of their own.
class TablesLoad : public testing::PlayerFixture {};

TEST_F(TablesLoad, AFaultyTableChangesNothingAndHoldsThePlayerState) {
    ControlData data = MinimalTables();
    // Only the wheel table is faulty, which lets the test see whether any of the other, valid
    // tables had been applied before the fault was found.
    data["wheel"] = "key\r\nwheelStart\r\n";
    engine::ScopedLogCapture log;
    EXPECT_FALSE(FileManager::Instance().InitQuorexConfig(data));
    EXPECT_TRUE(log.Contains("table \"wheel\", row 2 (key \"wheelStart\"), cell 1"));
    EXPECT_EQ(Data().GameConfig.StartSpin, 20) << "the config table before the fault was not applied";
    // The minimal cannon table would have set 10, 20 and 30, so these defaults show that the
    // rewards were left alone as well.
    EXPECT_EQ(GameRewardManager::Instance().CannonValue, (std::vector<std::int32_t>{1000, 5000, 10000}));
    EXPECT_FALSE(Data().IsGameDataInitSuccess);
    // The missing userId record shows that no player was created in the store while the
    // configuration was refused.
    EXPECT_FALSE(Store.HasKey("userId"));

    EXPECT_FALSE(FileManager::Instance().InitQuorexConfig(std::string("not json")));
    // A refused configuration does not block a later one: the same FileManager now accepts the
    // valid tables and the game start goes through.
    EXPECT_TRUE(FileManager::Instance().InitQuorexConfig(MinimalTables()));
    EXPECT_EQ(Data().GameConfig.StartSpin, 15);
    // The 15 comes from startSlot in the minimal config, so the tables were in place before the
    // player received the first spins.
    EXPECT_EQ(Data().SpinTimes.Value, 15);
    EXPECT_TRUE(Data().IsGameDataInitSuccess);
}

// The shipped default configuration is the game's economy: it must load, and it must make sense.
TEST_F(TablesLoad, TheShippedConfigurationIsCompleteAndBalanced) {
    engine::World world;
    auto& resources = world.Get<engine::Resources>();
    // The assets are taken from the source tree, so the result does not depend on the folder the
    // test is run from.
    resources.SetRoot(std::string(LUMBRA_SOURCE_DIR) + "/assets");
    const std::string joined = FileManager::Instance().LoadLocalQuorexConfig(resources);
    const auto config = nlohmann::json::parse(joined);
    ASSERT_TRUE(config.at("ControlData").is_string());
    // ControlData is JSON stored inside a JSON string: the outer text is parsed above, and the
    // string taken out of it is handed on to be parsed as the tables.
    ASSERT_TRUE(FileManager::Instance().InitQuorexConfig(config.at("ControlData").get<std::string>()));

    const GameConfig& game = Data().GameConfig;
    const GameRewardManager& rewards = GameRewardManager::Instance();
    ASSERT_EQ(game.ArcadeCardCount.size(), 13u) << "the reset after the last level reads index 12";
    ASSERT_EQ(game.levelUnlockCostData.size(), 12u);
    // Carries the total of one level to the next, so each level must cost more than the one before
    // it, and the first more than nothing.
    std::int64_t previousLevelCoins = 0;
    for (std::size_t level = 0; level < 12; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto& steps = game.levelUnlockCostData[level];
        // Turn, colour and light every card: three paid steps per card.
        EXPECT_EQ(steps.size(), 3u * static_cast<std::size_t>(game.ArcadeCardCount[level]));
        std::int64_t coins = 0;
        for (const auto& step : steps) {
            coins += step.CoinCost;
            EXPECT_GT(step.CoinCost, 0);
        }
        EXPECT_GT(coins, previousLevelCoins) << "level costs grow";
        previousLevelCoins = coins;
    }
    EXPECT_EQ(rewards.SlotsWeights.size(), rewards.SlotsLevelRate.size());
    for (const auto& row : rewards.SlotsWeights) {
        // The size is asserted before the fixed positions are read: 0 to 2 are the weights of the
        // coin prizes, 3 to 5 those of the bonus games, and the last one counts only towards the
        // total.
        ASSERT_EQ(row.size(), 7u);
        const int total = std::accumulate(row.begin(), row.end(), 0);
        // The average number of coins per spin, each prize weighted by its chance. With the
        // minimal tables, prizes of 1, 2 and 3 and weights 1 to 7 would give (1 + 4 + 9) / 28 =
        // 0.5. The total cannot be 0, because a weight row that adds up to 0 is refused when the
        // table is read.
        const double coinsPerSpin = (row[0] * rewards.SmallCoinValue + row[1] * rewards.MiddleCoinValue +
                                     row[2] * rewards.BigCoinValue) /
                                    static_cast<double>(total);
        // With weights 1 to 7 this would be (4 + 5 + 6) / 28, about 0.54, well over the upper
        // bound of 0.3 below.
        const double bonusShare = (row[3] + row[4] + row[5]) / static_cast<double>(total);
        EXPECT_GT(coinsPerSpin, 300);
        EXPECT_GT(bonusShare, 0.1) << "bonus games come often enough to matter";
        EXPECT_LT(bonusShare, 0.3);
    }
    EXPECT_EQ(rewards.SlotsLevelRate.back(), 4012) << "every level has a slot weight row";
    // Each level bound needs a weight row of its own; CheckPlayable refuses a wheel with more
    // bounds than rows.
    EXPECT_EQ(rewards.WheelWeights.size(), rewards.WheelLevelRate.size());
    EXPECT_EQ(rewards.WheelLevelRate.back(), 4012);
    EXPECT_EQ(rewards.WheelMuiltiWeight.size(), 5u);
    EXPECT_EQ(rewards.OriginalSlots.size(), 4u);
    EXPECT_EQ(rewards.CannonValue.size(), 3u);
    EXPECT_EQ(rewards.BoxValue.size(), 3u);
    EXPECT_EQ(rewards.BoxWeight.size(), 3u);
    EXPECT_EQ(rewards.BoxFloating.size(), 3u);
    // The start prize counts from 1 and a wheel row has 13 weights, so both ends of the range are
    // allowed.
    EXPECT_GE(rewards.OriWheelResult, 1);
    EXPECT_LE(rewards.OriWheelResult, 13);
}

}  // namespace
}  // namespace lumbra
