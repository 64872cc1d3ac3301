/*
 * Boots the game scene on service tables or stored player values it cannot use, and checks that
 * loading still finishes and the main panel shows. Each case sets the session's control data or
 * edits the store, starts the scene, steps frames until it has loaded, then reads the log and the
 * game data. The sources are tried in order: the service's tables, the cached ones, the shipped
 * ones. The store outlives a restart, so what one start leaves there decides what the next can
 * fall back to.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "game/config/FileManager.h"
#include "support/GameScene.h"

namespace lumbra {
namespace {

// The shipped control data as an object of table texts, for cases that spoil one table.
nlohmann::json ShippedTables() {
    std::ifstream file(std::string(LUMBRA_SOURCE_DIR) + "/assets/Config/Trovana.json");
    std::stringstream text;
    text << file.rdbuf();
    // Parsed twice because "ControlData" is a JSON string that itself holds JSON. A missing file
    // leaves the text empty, and the parse then throws, failing the test at once.
    return nlohmann::json::parse(nlohmann::json::parse(text.str()).at("ControlData").get<std::string>());
}

// Replaces one table's whole text and leaves the others as shipped, so a refusal can only come
// from the named table.
std::string WithTable(const std::string& table, const std::string& text) {
    nlohmann::json tables = ShippedTables();
    tables[table] = text;
    return tables.dump();
}

class BadTables : public testing::GameScene {};

// The service's tables cannot be used: the game says why, starts on the shipped tables and plays.
TEST_F(BadTables, ServiceTablesThatCannotBeUsedFallBackToTheShippedOnesAndTheGameStarts) {
    struct Case {
        const char* name;
        std::string controlData;
        const char* why;
    };
    // The reasons count cells from 0 at the key: "weight1,1,2,3" fills cells 0 to 3, so the first
    // gap is cell 4.
    const Case cases[] = {
        {"not JSON", "{ \"config\": ", "control data is not valid JSON"},
        {"not an object", "[1,2]", "not a JSON object"},
        {"a value past 32 bits", WithTable("config", "key,value\r\nstartSlot,99999999999\r\n"),
         "does not fit"},
        {"a short weight row", WithTable("slot", "key\r\ncount,1,2,3\r\nweight1,1,2,3\r\n"),
         "(key \"weight1\"), cell 4: missing"},
        {"all tables empty", R"({"config":"","level":"","slot":"","cannon":"","box":"","wheel":""})",
         "table \"level\" is not playable"},
        {"a table missing", R"({"config":"key,value\r\nstartSlot,5\r\n"})", "no table \"level\""},
        {"negative start spins", WithTable("config", "key,value\r\nstartSlot,-20\r\n"),
         "(key \"startSlot\"), cell 1: -20 is out of range: a count is 0 or more"},
        {"a zero recovery time", WithTable("config", "key,value\r\nslotRecoverTime,0\r\n"),
         "a limit is more than 0"},
    };
    // Flips after each case, so the cases alternate between an empty cache (the first, third and
    // so on) and one that is not valid JSON.
    bool withDamagedCache = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the player new again; otherwise progress and tables saved by the previous case
        // could change the spins and the fallback checked below.
        Store.DeleteAll();
        if (withDamagedCache) {
            Store.SetString(FileManager::controlDataCacheKey, "{ damaged");
        }
        Session.ServiceControlData = c.controlData;
        // Starts before the restart, since the messages are logged while the game loads.
        engine::ScopedLogCapture log;
        Restart(0);
        ASSERT_TRUE(StepUntil([&] { return Loaded(); })) << "loading must not wait at 90 % for ever";
        EXPECT_TRUE(log.Contains("The service's tables were not applied")) << c.why;
        EXPECT_TRUE(log.Contains(c.why));
        EXPECT_TRUE(log.Contains(withDamagedCache ? "The cached tables were not applied either"
                                                  : "There are no cached tables"));
        EXPECT_TRUE(log.Contains("Starting on the shipped tables"));
        EXPECT_EQ(GameData::Instance().SpinTimes.Value, 20) << "the shipped start spins";
        EXPECT_TRUE(Visible("BasePanel/MainPanel"));
        withDamagedCache = !withDamagedCache;
    }
}

TEST_F(BadTables, TheLastTablesThatAppliedAreTheFallbackBeforeTheShippedOnes) {
    // This start must succeed, because it is what fills the cache the second start falls back to.
    Session.ServiceControlData = WithTable("config", "key,value\r\nstartSlot,33\r\nslotRecoverLimit,40\r\n");
    Boot();
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    EXPECT_EQ(GameData::Instance().SpinTimes.Value, 33);

    // Only "slot" is spoiled here: six fives fill cells 1 to 6, so the -1 is cell 7. The "config"
    // table in this data is the shipped one, so the limit of 40 checked below has to come from the
    // cache.
    Session.ServiceControlData = WithTable("slot", "key\r\nweight1,5,5,5,5,5,5,-1\r\n");
    engine::ScopedLogCapture log;
    Restart(60'000);
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    EXPECT_TRUE(log.Contains("(key \"weight1\"), cell 7: -1 is out of range: a weight is 0 or more"));
    EXPECT_TRUE(log.Contains("Starting on the cached tables"));
    EXPECT_EQ(GameData::Instance().GameConfig.RecoverLimit, 40) << "the cached tables are in force";
    EXPECT_TRUE(Visible("BasePanel/MainPanel"));
}

// A stored level the tables have no cards for, with the card record gone, used to stop the
// player state from loading.
TEST_F(BadTables, AStoredLevelOutsideTheTablesIsKeptAsideAndTheGameStarts) {
    // An outside level moves to the nearer end of the range: 99 comes down to 12 and -5 comes up
    // to 0.
    for (const auto& [stored, used] : {std::pair{99, 12}, std::pair{-5, 0}}) {
        SCOPED_TRACE(stored);
        Store.DeleteAll();
        Restart(0);
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
        // Written after a complete first load, so the next start finds an existing player whose
        // level is bad rather than a new one.
        Store.SetInt("level", stored);
        Store.DeleteKey("levelUnlock");
        engine::ScopedLogCapture log;
        Restart(60'000);
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
        EXPECT_FALSE(GameData::Instance().IsNewPlayer);
        EXPECT_EQ(GameData::Instance().CurrentLevel.Value, used);
        EXPECT_EQ(Store.GetInt("level"), used);
        EXPECT_EQ(Store.GetInt("level.damaged"), stored) << "the damaged value is kept aside";
        EXPECT_TRUE(log.Contains("Stored \"level\" holds " + std::to_string(stored)));
        EXPECT_TRUE(Visible("BasePanel/MainPanel"));
    }
}

}  // namespace
}  // namespace lumbra
