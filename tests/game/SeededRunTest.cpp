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
};
// Members of the stored service record that the device, the service and the attribution SDK choose.
const std::set<std::string> kServiceIdentities{"DeviceId", "QuorexId", "AppsflyerId"};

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

// `count` processes of `lumbra --headless --verbose --autoplay --seed S --quit-after T --data-dir <fresh>`
// at once, each with the reference service it starts in-process.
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
                   "/src/app/lumbra --headless --verbose --autoplay --seed " + std::to_string(seed) +
                   " --quit-after " + std::to_string(quitAfter) + " --data-dir " + dir.string() +
                   " --assets " + LUMBRA_SOURCE_DIR + "/assets >" + (folder / name).string() +
                   ".log 2>&1; echo $? >" + (folder / name).string() + ".status) & ";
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

TEST(SeededRun, TwoProcessesWithTheSameSeedStoreTheSameStateAndLogTheSameEvents) {
    // Ten minutes of game time: the twenty spins of a new player and one recovered spin, at about
    // half a second of CPU per process (two and a half under the sanitizers).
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
    EXPECT_EQ(runs[0].events, runs[1].events);
    EXPECT_EQ(runs[0].stored, runs[1].stored);
    // That another seed plays another session is AutoPlay's test, in one process.
}

}  // namespace
}  // namespace lumbra
