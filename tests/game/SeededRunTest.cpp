#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/TempFolder.h"
#include "game/support/FixedStart.h"

namespace lumbra {
namespace {

// Stored keys the seed does not decide: identities drawn by the device and the service, and
// values that follow the clock. The start-up waits on real loopback replies while the headless
// clock runs about a thousand times faster than the wall, so when the first spin comes (and so
// the countdown to the next recovered spin) differs between runs by a few seconds of game time.
const std::set<std::string> kNotDecidedBySeed{
    "BrevonDeviceUniqueIdentifier",  // the device id, a fresh UUID per data folder
    "userId",                        // a hash of the creation time
    "recoverStamp",                  // the wall clock at the last recovery tick
    "recoverTime",                   // seconds to the next recovered spin: follows the start-up's length
    "InstallDate",                   // the day of the run
    "lastLoginDate",
    "adTimesDay",          // the day the advert allowance belongs to
    "sdk.socialIdentity",  // the platform login's account, drawn by its stand-in
};
// Members of the stored service record that the device, the service and the attribution SDK choose.
const std::set<std::string> kServiceIdentities{"DeviceId", "QuorexId", "AppsflyerId"};
// The player's name in that record, once the platform login has named the account it drew.
constexpr const char* kLoginName = "Name";

struct GameRun {
    int status = -1;
    std::string log;
    std::map<std::string, std::string> stored;
    std::vector<std::string> events;
};

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::map<std::string, std::string> StoredState(const std::filesystem::path& database) {
    std::map<std::string, std::string> stored;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << database << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return stored;
    }
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT CAST(key AS TEXT), CAST(value AS TEXT) FROM key_values", -1,
                                 &statement, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        if (key == nullptr || kNotDecidedBySeed.contains(key)) {
            continue;
        }
        std::string text = value != nullptr ? value : "";
        if (std::string(key) == "quorexData") {
            nlohmann::ordered_json record = nlohmann::ordered_json::parse(text);
            for (const std::string& member : kServiceIdentities) {
                EXPECT_TRUE(record.contains(member)) << member;
                record.erase(member);
            }
            record.erase(kLoginName);
            text = record.dump();
        }
        if (std::string(key) == "QuorexAssetsLocalStorageKey") {
            // Each change of the asset ledger is recorded under a fresh GUID.
            nlohmann::ordered_json ledger = nlohmann::ordered_json::parse(text);
            for (auto& change : ledger["Records"]) {
                EXPECT_EQ(change.at("FlowId").get<std::string>().size(), 36u);
                change.erase("FlowId");
            }
            // The day statistics name the service's account and the day of the run.
            for (auto& period : ledger["PeriodicAssets"]) {
                EXPECT_FALSE(period.at("AccountId").get<std::string>().empty());
                for (const char* member : {"AccountId", "StartTime", "EndTime"}) {
                    period.erase(member);
                }
            }
            text = ledger.dump();
        }
        stored[key] = text;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return stored;
}

std::vector<std::string> EventNames(const std::string& log) {
    std::vector<std::string> names;
    std::istringstream lines(log);
    const std::string mark = "[Debug] Event \"";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(mark, 0) == 0 && line.size() > mark.size() && line.back() == '"') {
            names.push_back(line.substr(mark.size(), line.size() - mark.size() - 1));
        }
    }
    return names;
}

// `count` processes of `lumbra --headless --verbose --autoplay --decline-ads --seed S --quit-after T
// --start-at <noon today> --data-dir <fresh>` at once, each with the reference service it starts in-process.
std::vector<GameRun> RunSeeded(std::uint64_t seed, int quitAfter, int count) {
    engine::testing::TempFolder folder;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back("run" + std::to_string(i));
    }
    std::string command;
    for (const std::string& name : names) {
        const auto dir = folder / name;
        command += "(" + std::string(LUMBRA_BINARY_DIR) +
                   "/src/app/lumbra --headless --verbose --autoplay --decline-ads --seed " +
                   std::to_string(seed) + " --quit-after " + std::to_string(quitAfter) + " --start-at " +
                   testing::NoonTodayUtc() + " --data-dir " + dir.string() + " --assets " +
                   LUMBRA_SOURCE_DIR + "/assets >" + (folder / name).string() + ".log 2>&1; echo $? >" +
                   (folder / name).string() + ".status) & ";
    }
    command += "wait";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<GameRun> runs;
    for (const std::string& name : names) {
        GameRun run;
        const std::string status = ReadAll(folder / (name + ".status"));
        run.status = status.empty() ? -1 : std::stoi(status);
        run.log = ReadAll(folder / (name + ".log"));
        run.stored = StoredState(folder / name / "playerprefs.db");
        run.events = EventNames(run.log);
        EXPECT_TRUE(std::filesystem::exists(folder / name / "reference-service.db"));
        runs.push_back(std::move(run));
    }
    return runs;
}

// The log's lines from a few events before event `index` to a few after it.
std::string LogAround(const std::string& log, std::size_t index) {
    constexpr std::size_t kAround = 4;
    std::istringstream lines(log);
    std::string excerpt;
    std::size_t events = 0;
    const std::string mark = "[Debug] Event \"";
    for (std::string line; std::getline(lines, line);) {
        const bool event = line.rfind(mark, 0) == 0;
        if (events + kAround >= index && events <= index + kAround) {
            excerpt += line + "\n";
        }
        events += event ? 1 : 0;
    }
    return excerpt;
}

TEST(SeededRun, TwoProcessesWithTheSameSeedStoreTheSameStateAndLogTheSameEvents) {
    // Ten minutes of game time, adverts declined: the twenty spins of a new player and one
    // recovered spin. That adverts watched replay from a seed too is AutoPlay's test, in one
    // process, over the hour it takes to spend the day's allowance.
    const std::vector<GameRun> runs = RunSeeded(9, 600, 2);
    for (const GameRun& run : runs) {
        ASSERT_EQ(run.status, 0) << run.log;
        ASSERT_NE(run.log.find("Service session started"), std::string::npos)
            << "played against the in-process service\n"
            << run.log;
        ASSERT_FALSE(run.events.empty()) << "no event trail in the log\n" << run.log;
        EXPECT_EQ(run.events.front(), "game_start");
        EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "spin"), 21)
            << "20 to start with, 1 recovered";
        EXPECT_GT(std::stoi(run.stored.at("3002")), 1500) << "at least the scripted coins";
    }
    // The trail compared line by line: the first place two runs part is where an advert's
    // timing leaked into the play.
    const std::size_t common = std::min(runs[0].events.size(), runs[1].events.size());
    const auto parted =
        std::mismatch(runs[0].events.begin(), runs[0].events.begin() + common, runs[1].events.begin());
    const auto at = parted.first - runs[0].events.begin();
    EXPECT_EQ(at, static_cast<std::ptrdiff_t>(common))
        << "the runs part at event " << at << "; first run:\n"
        << LogAround(runs[0].log, static_cast<std::size_t>(at)) << "second run:\n"
        << LogAround(runs[1].log, static_cast<std::size_t>(at));
    EXPECT_EQ(runs[0].events, runs[1].events);
    // Key by key, so a difference names the key instead of printing both stores whole.
    std::set<std::string> keys;
    for (const GameRun& run : runs) {
        for (const auto& [key, value] : run.stored) {
            keys.insert(key);
        }
    }
    for (const std::string& key : keys) {
        const auto first = runs[0].stored.find(key);
        const auto second = runs[1].stored.find(key);
        EXPECT_TRUE(first != runs[0].stored.end() && second != runs[1].stored.end() &&
                    first->second == second->second)
            << "stored \"" << key << "\" differs between the runs";
    }
    // That another seed plays another session is AutoPlay's test, in one process.
}

}  // namespace
}  // namespace lumbra
