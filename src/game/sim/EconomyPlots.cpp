/*
 * Measures per-level economy figures by simulation and turns them into JSON. Twelve slot-machine
 * runs, one per level, give the coins, line shares and tickets per spin; one run of the level
 * simulator then gives spins and days. The two meet in the tickets per day, so the slot runs must
 * come first. Results depend only on the tables and the options, seed included.
 */
#include "game/sim/EconomyPlots.h"

#include <nlohmann/json.hpp>

#include "game/levels/ConstGameData.h"
#include "game/sim/EconomySimulator.h"
#include "game/sim/LevelSimulator.h"

namespace lumbra {
namespace {

// Tickets a spin brings through the lucky boxes: the box line's share times the tickets a box
// holds on average (one box is opened per box game).
double TicketsPerSpin(const SimReport& report) {
    double boxRate = 0;
    for (const SymbolLine& line : report.Lines) {
        if (line.Code == CellCode::Box) {
            boxRate = line.Rate.Simulated;
        }
    }
    // CountPerBox already averages over boxes of every kind, so it is not multiplied by the ticket
    // share again. With a box rate of 0.05 and 0.4 tickets per box, a spin brings 0.02 tickets. A
    // report without a box or ticket line gives 0.
    for (const BoxKindLine& kind : report.BoxMix) {
        if (kind.Type == RewardType::Ticket) {
            return boxRate * kind.CountPerBox.Simulated;
        }
    }
    return 0;
}

template <typename Series>
nlohmann::json PlotArray(const Series& series) {
    // Starts as an explicit array, because a default json value is null and an empty series would
    // then be written as null instead of an empty list.
    nlohmann::json out = nlohmann::json::array();
    for (const double value : series) {
        out.push_back(value);
    }
    return out;
}

}  // namespace

EconomyPlotData MeasureEconomyPlots(const GameTables& tables, const EconomyPlotOptions& options) {
    EconomyPlotData data;
    data.SpinsPerLevel = options.SpinsPerLevel;
    const EconomySimulator simulator(tables.Rewards);
    std::array<double, 12> ticketsPerSpin{};
    for (std::int32_t level = 0; level < 12; ++level) {
        data.LevelNames[level] = std::string(ConstGameData::ArcadeName[level]);
        SimOptions run;
        run.Spins = options.SpinsPerLevel;
        // Gives every level its own random stream, yet a repeatable one: seed 1 runs the levels
        // with seeds 1 to 12.
        run.Seed = options.Seed + static_cast<std::uint64_t>(level);
        run.Level = level;
        const SimReport report = simulator.Run(run);
        data.CoinsPerSpin[level] = report.CoinsPerSpin.Simulated;
        data.CoinsPerSpinSpread[level] = report.CoinsPerSpinSpread.Simulated;
        // The first report fixes the line names and the number of series. Later reports are
        // matched to them by position, so all reports must list their lines in the same order.
        if (data.LineNames.empty()) {
            for (const SymbolLine& line : report.Lines) {
                data.LineNames.emplace_back(CellCodeName(line.Code));
            }
            data.LineShares.resize(report.Lines.size());
        }
        for (std::size_t i = 0; i < report.Lines.size() && i < data.LineShares.size(); ++i) {
            data.LineShares[i][level] = report.Lines[i].Rate.Simulated;
        }
        ticketsPerSpin[level] = TicketsPerSpin(report);
    }

    LevelPlayer player;
    player.Runs = options.Players;
    player.Seed = options.Seed;
    const LevelReport ladder = LevelSimulator(tables).Run(player);
    double previousSpins = 0;
    double previousDays = 0;
    for (std::size_t level = 0; level < 12; ++level) {
        data.ExpectedDaysToFinish[level] = ladder.Expected[level].Days;
        data.SimulatedDaysToFinish[level] = ladder.Simulated[level].Days;
        // The figures are counted from the start, so a level's own pace is the step from the last.
        const double spins = ladder.Simulated[level].Spins - previousSpins;
        const double days = ladder.Simulated[level].Days - previousDays;
        previousSpins = ladder.Simulated[level].Spins;
        previousDays = ladder.Simulated[level].Days;
        // If the totals go from 1000 spins and 4 days to 1600 spins and 7 days, this level took
        // 600 spins in 3 days, or 200 a day; at 0.02 tickets per spin that makes 4 tickets a day.
        // A level that took no time gets 0 instead of a division by zero.
        data.TicketsPerDay[level] = days > 0 ? ticketsPerSpin[level] * spins / days : 0;
    }
    return data;
}

// LineNames and LineShares are paired by index, so LineShares must be at least as long. The
// library writes infinite and NaN figures as null, which a reader of the series has to accept.
std::string EconomyPlotJson(const EconomyPlotData& data) {
    nlohmann::json out;
    out["spinsPerLevel"] = data.SpinsPerLevel;
    out["levels"] = data.LevelNames;
    out["coinsPerSpin"] = PlotArray(data.CoinsPerSpin);
    out["coinsPerSpinSpread"] = PlotArray(data.CoinsPerSpinSpread);
    nlohmann::json mix = nlohmann::json::array();
    for (std::size_t i = 0; i < data.LineNames.size(); ++i) {
        mix.push_back({{"line", data.LineNames[i]}, {"shares", PlotArray(data.LineShares[i])}});
    }
    out["bonusMix"] = mix;
    out["daysToFinish"] = {{"expected", PlotArray(data.ExpectedDaysToFinish)},
                           {"simulated", PlotArray(data.SimulatedDaysToFinish)}};
    out["ticketsPerDay"] = PlotArray(data.TicketsPerDay);
    return out.dump();
}

}  // namespace lumbra
