#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "game/config/TableError.h"
#include "game/sim/LevelSimulator.h"
#include "game/sim/SimCommandLine.h"
#include "game/sim/SimTables.h"

namespace lumbra {
namespace {

// Tables where every spin pays 100 coins and every level costs one row of 1000 coins: a level
// takes ten spins, whatever the draws.
GameTables TenSpinsALevel() {
    GameTables tables;
    tables.Rewards.SlotsWeights = {{100, 0, 0, 0, 0, 0, 0}};
    tables.Rewards.SlotsLevelRate = {4012};
    tables.Rewards.SmallCoinValue = 100;
    tables.Config.ArcadeCardCount.assign(13, 1);
    tables.Config.levelUnlockCostData.assign(12, {LevelUnlockCost{1000, 0, 0, 0}});
    tables.Config.LevelReward = 0;
    return tables;
}

TEST(LevelSimulator, SpinsSessionsAndDaysFollowTheSpinSupply) {
    const GameTables tables = TenSpinsALevel();
    LevelPlayer player;
    player.Runs = 3;
    player.AdvertsPerDay = 0;
    const LevelReport report = LevelSimulator(tables).Run(player);
    // 20 recovered spins wait at each session; a refill takes 20 x 300 s, ten in 16 hours.
    EXPECT_EQ(report.SessionsPerDay, 10);
    for (int level = 0; level < 12; ++level) {
        SCOPED_TRACE(level);
        const double spins = 10.0 * (level + 1);
        const double sessions = std::ceil(spins / 20);
        for (const LevelFigures& figures : {report.Expected[level], report.Simulated[level]}) {
            EXPECT_EQ(figures.Spins, spins);
            EXPECT_EQ(figures.Sessions, sessions);
            EXPECT_NEAR(figures.Days, sessions / 10, 1e-9);
        }
        EXPECT_EQ(report.Reached[level], 1.0);
    }

    player.AdvertsPerDay = 1;  // one advert, 20 spins, stretches the first session
    const LevelReport withAdvert = LevelSimulator(tables).Run(player);
    EXPECT_EQ(withAdvert.Expected[3].Sessions, 1) << "40 spins: the stock and one advert";
    EXPECT_EQ(withAdvert.Expected[4].Sessions, 2);

    // 120 spins in five sessions of one day: the advert's 20 of them, and their coins, are a sixth.
    EXPECT_EQ(report.AdvertsWatchedPerDay, 0);
    EXPECT_EQ(report.AdvertSpinShare, 0);
    EXPECT_EQ(report.AdvertCoinShare, 0);
    EXPECT_DOUBLE_EQ(withAdvert.AdvertsWatchedPerDay, 1);
    EXPECT_DOUBLE_EQ(withAdvert.AdvertSpinShare, 1.0 / 6);
    EXPECT_DOUBLE_EQ(withAdvert.AdvertCoinShare, 1.0 / 6);
}

TEST(LevelSimulator, ALadderTheTablesCannotPriceIsAConfigurationError) {
    GameTables tables = TenSpinsALevel();
    tables.Config.levelUnlockCostData[4].clear();
    EXPECT_THROW(LevelSimulator(tables).Run(LevelPlayer{}), TableError);
    tables = TenSpinsALevel();
    tables.Config.ArcadeCardCount.resize(12);
    EXPECT_THROW(LevelSimulator(tables).Run(LevelPlayer{}), TableError);
}

// The shipped tables hold the pace docs/levels.md sets: ARIES in the first session, each later
// level within a week of the one before, the whole ladder (PISCES' last payable step) in three
// to six weeks of daily play; the mean flow and the simulated players agree within 15 %.
TEST(LevelSimulator, TheShippedLadderTakesACasualMonth) {
    const GameTables tables =
        LoadSimGameTables(std::string(LUMBRA_SOURCE_DIR) + "/assets/Config/Trovana.json");
    LevelPlayer player;
    player.Runs = 40;
    player.Seed = 7;
    const LevelReport report = LevelSimulator(tables).Run(player);
    EXPECT_EQ(report.Expected[0].Sessions, 1);
    EXPECT_EQ(report.Simulated[0].Sessions, 1);
    for (int level = 0; level < 12; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(report.Reached[level], 1.0);
        if (level > 0) {
            EXPECT_LE(report.Simulated[level].Days - report.Simulated[level - 1].Days, 7);
            EXPECT_NEAR(report.Simulated[level].Days, report.Expected[level].Days,
                        0.15 * report.Expected[level].Days);
        }
    }
    EXPECT_GE(report.Simulated[11].Days, 21);
    EXPECT_LE(report.Simulated[11].Days, 42);
}

TEST(LevelSimulator, TheProgramReportsTheLadderAndRefusesABadPlayerCount) {
    const auto parsed = ParseSimCommandLine({"--levels", "--players", "5", "--seed=3"});
    ASSERT_TRUE(std::holds_alternative<SimCommandLine>(parsed));
    EXPECT_TRUE(std::get<SimCommandLine>(parsed).Levels);
    EXPECT_EQ(std::get<SimCommandLine>(parsed).Players, 5);
    for (const char* bad : {"0", "many", "100001"}) {
        const auto refused = ParseSimCommandLine({"--levels", "--players", bad});
        ASSERT_TRUE(std::holds_alternative<SimCommandLineError>(refused)) << bad;
        EXPECT_NE(std::get<SimCommandLineError>(refused).Message.find("--players"), std::string::npos);
    }

    const auto out = std::filesystem::temp_directory_path() / ("lumbra-levels-" + std::to_string(::getpid()));
    const std::string command =
        std::string(LUMBRA_BINARY_DIR) + "/src/app/lumbra-sim --levels --players 5 --json >" + out.string();
    const int status = std::system(command.c_str());
    std::ifstream file(out);
    std::stringstream text;
    text << file.rdbuf();
    std::filesystem::remove(out);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text.str();
    const auto report = nlohmann::json::parse(text.str());
    ASSERT_EQ(report.at("levels").size(), 12u);
    EXPECT_EQ(report["levels"][11]["name"], "PISCES");
    EXPECT_EQ(report["levels"][0]["expected"]["sessions"], 1);
    EXPECT_GT(report["levels"][11]["simulated"]["days"].get<double>(),
              report["levels"][10]["simulated"]["days"].get<double>() - 1e-9);
}

}  // namespace
}  // namespace lumbra
