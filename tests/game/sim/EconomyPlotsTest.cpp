/*
 * Checks the economy charts from table text to finished output: tables are built from the shipped
 * config, with one table replaced if wanted, then measured level by level and written as JSON or
 * SVG. The measuring tests share one set of options, so two measurements can be compared by their
 * tables alone. The last test covers the command line flags that ask for the charts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/config/GameTables.h"
#include "game/sim/EconomyPlotSvg.h"
#include "game/sim/EconomyPlots.h"
#include "game/sim/SimCommandLine.h"
#include "game/sim/SimTables.h"

namespace lumbra {
namespace {

// The tables are JSON inside a JSON string, so the result has to be parsed once more before a
// single table can be changed.
std::string ShippedControlDataText() {
    std::ifstream file(std::string(LUMBRA_SOURCE_DIR) + "/assets/Config/Trovana.json");
    std::stringstream text;
    text << file.rdbuf();
    return nlohmann::json::parse(text.str())["ControlData"].get<std::string>();
}

// Replaces the text of one table, or keeps the shipped ones when the name is null; the text is
// then not read. The changed data is dumped and parsed again, so a replacement takes the same path
// as shipped text.
GameTables TablesWith(const char* table, const char* text) {
    nlohmann::json data = nlohmann::json::parse(ShippedControlDataText());
    if (table) {
        data[table] = text;
    }
    return BuildGameTables(ParseControlData(data.dump()), GameTables{});
}

EconomyPlotData Measure(const GameTables& tables) {
    EconomyPlotOptions options;
    options.SpinsPerLevel = 20'000;
    options.Players = 5;
    return MeasureEconomyPlots(tables, options);
}

TEST(EconomyPlotsTest, TheFiguresFollowTheTablesLevelByLevel) {
    const EconomyPlotData shipped = Measure(TablesWith(nullptr, nullptr));
    ASSERT_EQ(shipped.LineNames.size(), shipped.LineShares.size());
    ASSERT_FALSE(shipped.LineNames.empty());
    for (std::size_t level = 0; level < 12; ++level) {
        SCOPED_TRACE(shipped.LevelNames[level]);
        double shares = 0;
        // LineShares is indexed by line first and level second, so the sum runs across the lines
        // for one level. The tolerance only allows for rounding in the additions.
        for (const auto& line : shipped.LineShares) {
            shares += line[level];
        }
        EXPECT_NEAR(shares, 1.0, 1e-9) << "every spin lands on exactly one line";
        EXPECT_GT(shipped.CoinsPerSpin[level], 0);
        EXPECT_GT(shipped.CoinsPerSpinSpread[level], 0);
        EXPECT_GT(shipped.TicketsPerDay[level], 0);
        // Level 0 has no level before it, and with an unsigned index level - 1 would wrap around.
        // Equal days are accepted, as a level may add no time.
        if (level > 0) {
            EXPECT_GE(shipped.ExpectedDaysToFinish[level], shipped.ExpectedDaysToFinish[level - 1])
                << "the days are counted from the start";
        }
    }
    EXPECT_EQ(shipped.LevelNames[0], "ARIES");

    // Boxes that never hold tickets bring none; the coin figures do not move with them.
    const EconomyPlotData noTickets = Measure(TablesWith("box",
                                                         "key,coin,ticket,spin\r\nweight,55,0,15\r\n"
                                                         "count,1200,15,5\r\nchange,250,300,200\r\n"));
    // The weight row has 0 under ticket while the count row still has 15 there, so the weight
    // alone must keep tickets out.
    for (std::size_t level = 0; level < 12; ++level) {
        EXPECT_EQ(noTickets.TicketsPerDay[level], 0) << level;
    }
    EXPECT_DOUBLE_EQ(noTickets.CoinsPerSpin[0], shipped.CoinsPerSpin[0]);

    const auto json = nlohmann::json::parse(EconomyPlotJson(shipped));
    EXPECT_EQ(json["levels"].size(), 12u);
    EXPECT_EQ(json["bonusMix"].size(), shipped.LineNames.size());
    // The comparison is exact, so the number written to the JSON must parse back to the same
    // double. Index 3 is the fourth level.
    EXPECT_EQ(json["ticketsPerDay"][3], shipped.TicketsPerDay[3]);
}

TEST(EconomyPlotsTest, TheChartsAreWrittenAsFourSvgFiles) {
    const EconomyPlotData data = Measure(TablesWith(nullptr, nullptr));
    // The process id keeps test runs going on at the same time out of each other's folder. Ids can
    // be used again, so anything left under that name is removed before writing.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lumbra-plots-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    // The "new" folder does not exist at this point, nor does its parent, so the writer has to
    // create both.
    WriteEconomyPlots(data, folder / "new");
    for (const char* name :
         {"coins-per-spin.svg", "bonus-mix.svg", "days-to-level.svg", "tickets-per-day.svg"}) {
        SCOPED_TRACE(name);
        std::ifstream file(folder / "new" / name);
        std::stringstream text;
        text << file.rdbuf();
        const std::string svg = text.str();
        EXPECT_TRUE(svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\"")) << svg.substr(0, 80);
        EXPECT_TRUE(svg.ends_with("</svg>\n"));
        EXPECT_NE(svg.find("PISCES"), std::string::npos);
        // A division by zero or an empty range would print as nan or inf and spoil the drawing.
        // The search covers the whole text, so a label containing those letters, such as "info",
        // would fail here too.
        EXPECT_EQ(svg.find("nan"), std::string::npos);
        EXPECT_EQ(svg.find("inf"), std::string::npos);
    }
    // The checks in the loop are EXPECTs, so a failed one still reaches this removal.
    std::filesystem::remove_all(folder);
}

TEST(EconomyPlotsTest, ThePlotFlagsAndTheirFaults) {
    const auto plot = ParseSimCommandLine({"--plot", "out/charts", "--spins", "5000"});
    // The parser returns either a command line or an error. The ASSERT comes first because
    // std::get throws when the other one is held.
    ASSERT_TRUE(std::holds_alternative<SimCommandLine>(plot));
    const SimCommandLine& line = std::get<SimCommandLine>(plot);
    EXPECT_EQ(line.PlotFolder, "out/charts");
    EXPECT_TRUE(line.SpinsGiven);
    EXPECT_FALSE(line.PlayersGiven) << "the charts keep their own default of players";

    const auto json = ParseSimCommandLine({"--plot-json"});
    ASSERT_TRUE(std::holds_alternative<SimCommandLine>(json));
    EXPECT_TRUE(std::get<SimCommandLine>(json).PlotJson);

    // The three faults are a missing value, an empty value and a value given to a flag that takes
    // none. Searching for "--plot" fits all of them, since it is also the start of "--plot-json".
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--plot"}, {"--plot="}, {"--plot-json=yes"}}) {
        const auto parsed = ParseSimCommandLine(bad);
        ASSERT_TRUE(std::holds_alternative<SimCommandLineError>(parsed)) << bad[0];
        EXPECT_NE(std::get<SimCommandLineError>(parsed).Message.find("--plot"), std::string::npos);
    }
}

}  // namespace
}  // namespace lumbra
