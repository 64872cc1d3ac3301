#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/reward/RewardTableError.h"
#include "game/sim/EconomySimulator.h"
#include "game/sim/SimReportWriter.h"
#include "game/sim/SimTables.h"

namespace lumbra {
namespace {

GameRewardManager ShippedRewards() {
    return LoadSimTables(std::string(LUMBRA_SOURCE_DIR) + "/assets/Config/Trovana.json");
}

TEST(EconomySimulatorTest, TheShippedTablesAgreeWithTheirExactFiguresAndReplayFromTheSeed) {
    const GameRewardManager tables = ShippedRewards();
    EconomySimulator simulator(tables);
    SimOptions options;
    options.Spins = 300'000;
    options.Seed = 42;
    const SimReport report = simulator.Run(options);
    EXPECT_TRUE(report.AllAgree()) << SimReportText(report);
    std::int64_t hits = 0;
    for (const SymbolLine& line : report.Lines) {
        hits += line.Hits;
    }
    EXPECT_EQ(hits, report.DrawnSpins);
    EXPECT_EQ(report.DrawnSpins + 4, options.Spins);
    ASSERT_EQ(report.ScriptedStart.size(), 4u);
    EXPECT_EQ(report.ScriptedStart[1].Code, CellCode::Wheel);
    EXPECT_EQ(report.FirstWheelKind, 0);
    EXPECT_EQ(report.FirstWheelMultiplier, 2);
    EXPECT_NEAR(report.CoinsPerSpin.Exact, 0.30 * 500 + 0.16 * 1000 + 0.06 * 2000, 1e-9);

    EXPECT_EQ(SimReportJson(simulator.Run(options)), SimReportJson(report)) << "same seed, same run";
    options.Seed = 43;
    EXPECT_NE(SimReportJson(simulator.Run(options)), SimReportJson(report));
}

TEST(EconomySimulatorTest, ALineOfWeightZeroNeverComesAndItsGameIsNeverReached) {
    GameRewardManager tables;
    tables.SlotsLevelRate = {4012};
    tables.SlotsWeights = {{10, 0, 0, 0, 5, 5, 0}};  // no cannon, no big coins
    tables.BoxWeight = {1, 1, 1};
    tables.BoxValue = {100, 1, 1};
    tables.OriWheelResult = 1;
    tables.BoxFloating = {0, 0, 0};
    EconomySimulator simulator(tables);
    SimOptions options;
    options.Spins = 50'000;
    const SimReport report = simulator.Run(options);
    EXPECT_TRUE(report.AllAgree()) << SimReportText(report);
    EXPECT_EQ(report.Lines[3].Hits, 0);
    EXPECT_TRUE(std::isinf(report.SpinsPerCannon.Simulated));
    EXPECT_NEAR(report.CoinsPerSpin.Simulated, 250, 250 * 0.02);
    EXPECT_NE(SimReportJson(report).find("\"simulated\": null"), std::string::npos);
}

TEST(EconomySimulatorTest, ALongRunReportsItsProgressUpToTheEnd) {
    const GameRewardManager tables = ShippedRewards();
    SimOptions options;
    options.Spins = 1'000'000;
    std::vector<std::int64_t> done;
    EconomySimulator(tables).Run(options, [&](std::int64_t spins, std::int64_t total) {
        EXPECT_EQ(total, options.Spins);
        done.push_back(spins);
    });
    ASSERT_GE(done.size(), 3u);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.back(), options.Spins);
}

TEST(EconomySimulatorTest, AFigureOutsideItsToleranceIsReported) {
    SimFigure figure{10.0, true, 9.0, 0.5};
    EXPECT_FALSE(figure.Agrees());
    figure.Tolerance = 1.0;
    EXPECT_TRUE(figure.Agrees());
}

TEST(EconomySimulatorTest, AGameThatNeverCameUpDisagreesOnlyWhenThatWasImplausible) {
    SimOptions options;
    options.Spins = 10;  // six drawn spins; a wheel line comes with 9 %
    const SimReport shortRun = EconomySimulator(ShippedRewards()).Run(options);
    ASSERT_TRUE(std::isinf(shortRun.SpinsPerWheel.Simulated)) << SimReportText(shortRun);
    EXPECT_NEAR(shortRun.SpinsPerWheel.ChanceOfNone, std::pow(0.91, 6), 1e-9);
    EXPECT_TRUE(shortRun.AllAgree()) << SimReportText(shortRun);

    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_FALSE((SimFigure{infinity, true, 11.1, 0.5, std::pow(0.91, 200)}.Agrees()))
        << "200 spins without a wheel game do not happen by chance";
    EXPECT_TRUE((SimFigure{infinity, true, infinity, 0, 1}.Agrees())) << "a game of weight 0";
}

TEST(EconomySimulatorTest, UnusableTablesNameTheirFileOrTable) {
    const std::string missing = "/nonexistent/control.json";
    try {
        LoadSimTables(missing);
        ADD_FAILURE() << "a missing file loaded";
    } catch (const SimFileError& error) {
        EXPECT_EQ(std::string(error.what()).rfind(missing, 0), 0u) << error.what();
    }
    GameRewardManager tables;
    tables.SlotsLevelRate = {4003, 4006};
    tables.SlotsWeights = {{1, 1, 1, 1, 1, 1, 1}};
    SimOptions options;
    options.Level = 4;
    EXPECT_THROW(EconomySimulator(tables).Run(options), RewardTableError);
}

}  // namespace
}  // namespace lumbra
