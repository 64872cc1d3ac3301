/*
 * Runs the economy simulator on reward tables and compares what it counts with figures worked out
 * from the weights. The tables come from the shipped configuration or are filled in by hand, go
 * into the simulator's constructor, and a Run with a spin count and seed returns one report, which
 * the tests read directly and through its text and JSON forms. The spin count includes a scripted
 * start of four spins that are not drawn. The later tests take single figures and faulty input,
 * where agreement, tolerance and the error types are decided.
 */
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

// Returned by value, so a test may overwrite single tables in its copy without touching the
// others. The path starts at the source directory, which keeps the working directory out of it.
GameRewardManager ShippedTables() {
    return LoadSimTables(std::string(LUMBRA_SOURCE_DIR) + "/assets/Config/Trovana.json");
}

TEST(EconomySimulatorTest, TheShippedTablesAgreeWithTheirExactFiguresAndReplayFromTheSeed) {
    const GameRewardManager tables = ShippedTables();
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
    // Each drawn spin lands on exactly one line, so the hits add up to 299,996 here; the four
    // scripted spins are left out of the line counts.
    EXPECT_EQ(hits, report.DrawnSpins);
    EXPECT_EQ(report.DrawnSpins + 4, options.Spins);
    ASSERT_EQ(report.ScriptedStart.size(), 4u);
    EXPECT_EQ(report.ScriptedStart[1].Code, CellCode::Wheel);
    EXPECT_EQ(report.FirstWheelKind, 0);
    EXPECT_EQ(report.FirstWheelMultiplier, 2);
    // 150 + 160 + 120 = 430 coins a spin. Only the three coin lines enter this figure.
    EXPECT_NEAR(report.CoinsPerSpin.Exact, 0.30 * 500 + 0.16 * 1000 + 0.06 * 2000, 1e-9);

    // The same simulator object runs again, so a Run must leave nothing behind that changes the
    // next one. Comparing the JSON compares all the figures it holds at once.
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
    // Index 3 is the cannon column. With no hits the spins per cannon are infinite on both sides,
    // which counts as agreement, and JSON has no infinity, so the value is written as null.
    EXPECT_EQ(report.Lines[3].Hits, 0);
    EXPECT_TRUE(std::isinf(report.SpinsPerCannon.Simulated));
    // The first column has 10 of the 20 weights, so half the spins pay 500 coins: 250 on average,
    // with 2 % or 5 coins allowed.
    EXPECT_NEAR(report.CoinsPerSpin.Simulated, 250, 250 * 0.02);
    EXPECT_NE(SimReportJson(report).find("\"simulated\": null"), std::string::npos);
}

TEST(EconomySimulatorTest, ALongRunReportsItsProgressUpToTheEnd) {
    const GameRewardManager tables = ShippedTables();
    SimOptions options;
    options.Spins = 1'000'000;
    std::vector<std::int64_t> done;
    EconomySimulator(tables).Run(options, [&](std::int64_t spins, std::int64_t total) {
        EXPECT_EQ(total, options.Spins);
        done.push_back(spins);
    });
    ASSERT_GE(done.size(), 3u);
    // Sorted admits equal neighbours, so a repeated count passes, but the count may not fall, and
    // the last report has to be the full total.
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.back(), options.Spins);
}

// Per wheel weight row: which levels draw from it, its sun share and the balls a game pays with
// the ring spun, exact from the weights (each index with weight / sum) and simulated beside.
TEST(EconomySimulatorTest, EachWheelRowReportsItsLevelsSunShareAndBallsPerGame) {
    GameRewardManager tables = ShippedTables();
    // The two bounds divide the twelve levels into 0-2 for the first weight row and 3-11 for the
    // second, and the sun is the first weight of each row.
    tables.WheelLevelRate = {4003, 4012};
    tables.WheelWeights = {{0, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10},
                           {30, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 0}};
    tables.WheelMuiltiWeight = {40, 0, 30, 20, 10};  // x1 40 %, x4 never, x3 30 %, x2 20 %, x5 10 %
    SimOptions options;
    options.Spins = 200'000;
    const SimReport report = EconomySimulator(tables).Run(options);
    EXPECT_TRUE(report.AllAgree()) << SimReportText(report);
    ASSERT_EQ(report.WheelRows.size(), 2u);
    EXPECT_EQ(report.WheelGamesPerRow, 20'000);
    EXPECT_EQ(report.WheelRows[0].Levels, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(report.WheelRows[1].Levels, (std::vector<std::int32_t>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_DOUBLE_EQ(report.WheelRows[0].SunShare.Exact, 0);
    EXPECT_EQ(report.WheelRows[0].SunShare.Simulated, 0) << "a sun of weight 0 never comes";
    EXPECT_DOUBLE_EQ(report.WheelRows[1].SunShare.Exact, 30.0 / 140.0);
    // 0.4 + 0.4 + 0.9 + 0.5 = 2.2 balls. The shares are indexed by multiplier less one, not in the
    // order of the weights: index 3 is x4 and index 1 is x2.
    const double balls = 0.4 * 1 + 0.2 * 2 + 0.3 * 3 + 0.1 * 5;
    for (const WheelRowOdds& row : report.WheelRows) {
        EXPECT_DOUBLE_EQ(row.BallsWithRing.Exact, balls);
        EXPECT_EQ(row.MultiplierShare[3].Simulated, 0) << "x4 has weight 0";
        EXPECT_DOUBLE_EQ(row.MultiplierShare[1].Exact, 0.2);
    }
    const std::string text = SimReportText(report);
    EXPECT_NE(text.find("2     3-11"), std::string::npos) << text;
    EXPECT_NE(SimReportJson(report).find("\"wheelRows\""), std::string::npos);
}

TEST(EconomySimulatorTest, AFigureOutsideItsToleranceIsReported) {
    SimFigure figure{10.0, true, 9.0, 0.5};
    EXPECT_FALSE(figure.Agrees());
    // The figures are 1.0 apart, so a tolerance of exactly 1.0 still agrees: the limit is
    // inclusive.
    figure.Tolerance = 1.0;
    EXPECT_TRUE(figure.Agrees());
}

TEST(EconomySimulatorTest, AGameThatNeverCameUpDisagreesOnlyWhenThatWasImplausible) {
    SimOptions options;
    options.Spins = 10;  // six drawn spins; a wheel line comes with 9 %
    const SimReport shortRun = EconomySimulator(ShippedTables()).Run(options);
    // The default seed has to draw no wheel here, or the checks after it test nothing. The wheel
    // line of the scripted start does not count towards this figure.
    ASSERT_TRUE(std::isinf(shortRun.SpinsPerWheel.Simulated)) << SimReportText(shortRun);
    // 0.91 to the sixth is about 0.57, so a run without a wheel is likely and agrees; over 200
    // spins it is about 6 in a billion and does not.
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
        // A search backwards from position 0 can match only at the start, so the message must
        // begin with the path.
        EXPECT_EQ(std::string(error.what()).rfind(missing, 0), 0u) << error.what();
    }
    GameRewardManager tables;
    tables.SlotsLevelRate = {4003, 4006};
    tables.SlotsWeights = {{1, 1, 1, 1, 1, 1, 1}};
    SimOptions options;
    // Level 4 lies beyond the first bound and needs a second weight row, but the table has just
    // one.
    options.Level = 4;
    EXPECT_THROW(EconomySimulator(tables).Run(options), RewardTableError);
}

}  // namespace
}  // namespace lumbra
