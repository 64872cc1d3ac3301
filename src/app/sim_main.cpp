/*
 * Measures the game's economy from its tables and reports it in one of three ways. Plot output
 * comes first, the level report second, and the spin simulation with the cannon game runs when
 * neither is asked for. Each mode loads its tables from the given config file or, without one,
 * from the shipped file. The exit code is 2 for a bad command line, 1 for the failures caught
 * below and 3 when a simulated figure strays from the exact formula.
 */
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "engine/core/ProcessContext.h"
#include "engine/storage/Paths.h"
#include "engine/storage/StorageError.h"
#include "game/cannon/CannonEconomy.h"
#include "game/config/GameConfig.h"
#include "game/config/TableError.h"
#include "game/reward/RewardTableError.h"
#include "game/sim/EconomyPlotSvg.h"
#include "game/sim/EconomyPlots.h"
#include "game/sim/EconomySimulator.h"
#include "game/sim/LevelReportWriter.h"
#include "game/sim/LevelSimulator.h"
#include "game/sim/SimCommandLine.h"
#include "game/sim/SimReportWriter.h"
#include "game/sim/SimTables.h"

namespace {

// From this many spins on, a run at a terminal shows the progress bar.
constexpr std::int64_t kLongRun = 2'000'000;

// A bar on standard error, redrawn only when the whole percentage changes.
class ProgressBar {
  public:
    // Works in whole percent: 1,500,000 of 2,000,000 gives 75, which fills 30 of the 40 places.
    // The total must be above zero, since it is the divisor.
    void operator()(std::int64_t done, std::int64_t total) {
        const int percent = static_cast<int>(done * 100 / total);
        if (percent == mShown) {
            return;
        }
        mShown = percent;
        constexpr int kWidth = 40;
        const int filled = percent * kWidth / 100;
        // The carriage return overwrites the previous bar. The precision cuts the hashes to the
        // filled part and the width pads an empty string for the rest, so kWidth must not exceed
        // the number of hashes.
        std::fprintf(stderr, "\r[%.*s%*s] %3d %%", filled, "########################################",
                     kWidth - filled, "", percent);
        // Reached once in a finished run, because a repeated 100 % has already returned above.
        if (done == total) {
            std::fputc('\n', stderr);
        }
        std::fflush(stderr);
    }

  private:
    // Below any real percentage, so that 0 % is drawn too.
    int mShown = -1;
};

// The cannon plays its real screen headless, so it needs the assets; without them it is left out.
std::optional<lumbra::CannonEconomy> CannonEconomyOf(const lumbra::GameRewardManager& tables,
                                                     std::uint64_t seed) {
    constexpr int kCannonGames = 40;
    const engine::AssetsSearch search = engine::FindProgramAssets();
    if (!search.found) {
        return std::nullopt;
    }
    // The cannon count is that of a default GameConfig, so it does not follow the tables passed
    // in.
    return lumbra::MeasureCannonEconomy(tables, lumbra::GameConfig{}.CannonCountBase, kCannonGames, seed,
                                        *search.found);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lumbra;
    const auto parsed = ParseSimCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* error = std::get_if<SimCommandLineError>(&parsed)) {
        std::cerr << "lumbra-sim: " << error->Message << "\n" << SimUsage();
        return 2;
    }
    // Refers into parsed; both live outside the try block, so the handlers below can still name
    // the config file.
    const SimCommandLine& line = std::get<SimCommandLine>(parsed);
    if (line.Help) {
        std::cout << SimUsage();
        return 0;
    }
    engine::ProcessContext context;
    try {
        // Goes ahead of the level report if both are asked for. JSON and a plot folder can be
        // combined and share one measurement.
        if (!line.PlotFolder.empty() || line.PlotJson) {
            const GameTables tables = LoadSimGameTables(
                line.ConfigFile.empty() ? ShippedConfigFile() : std::filesystem::path(line.ConfigFile));
            EconomyPlotOptions plot;
            plot.Seed = line.Options.Seed;
            // Only values given on the command line replace the defaults of EconomyPlotOptions;
            // otherwise whatever Options.Spins holds without a flag would slip in.
            if (line.SpinsGiven) {
                plot.SpinsPerLevel = line.Options.Spins;
            }
            if (line.PlayersGiven) {
                plot.Players = line.Players;
            }
            const EconomyPlotData data = MeasureEconomyPlots(tables, plot);
            if (line.PlotJson) {
                std::cout << EconomyPlotJson(data) << "\n";
            }
            if (!line.PlotFolder.empty()) {
                WriteEconomyPlots(data, line.PlotFolder);
            }
            return 0;
        }
        if (line.Levels) {
            const GameTables tables = LoadSimGameTables(
                line.ConfigFile.empty() ? ShippedConfigFile() : std::filesystem::path(line.ConfigFile));
            LevelPlayer player;
            // Here the player count sets the number of runs.
            player.Runs = line.Players;
            player.Seed = line.Options.Seed;
            const LevelReport report = LevelSimulator(tables).Run(player);
            std::cout << (line.Json ? LevelReportJson(report) : LevelReportText(report));
            return 0;
        }
        const GameRewardManager tables = LoadSimTables(
            line.ConfigFile.empty() ? ShippedConfigFile() : std::filesystem::path(line.ConfigFile));
        EconomySimulator simulator(tables);
        EconomySimulator::Progress progress;
        // The terminal check keeps the bar's carriage returns out of a redirected error stream.
        if (line.Progress && line.Options.Spins >= kLongRun && isatty(STDERR_FILENO)) {
            progress = ProgressBar{};
        }
        const SimReport report = simulator.Run(line.Options, progress);
        if (line.Json) {
            // The report comes as text, so it is parsed again to take the cannon figures as one
            // more key. Without assets that key is absent, whereas the text report says so in a
            // line.
            nlohmann::json out = nlohmann::json::parse(SimReportJson(report));
            if (const auto cannon = CannonEconomyOf(tables, line.Options.Seed)) {
                out["cannon"] = CannonEconomyJson(*cannon);
            }
            std::cout << out.dump(2) << "\n";
        } else {
            const auto cannon = CannonEconomyOf(tables, line.Options.Seed);
            std::cout << SimReportText(report)
                      << (cannon ? CannonEconomyText(*cannon)
                                 : "cannon game: not played (no assets found)\n");
        }
        // A figure outside its tolerance means the draws and the exact formula disagree; a run of
        // only scripted spins compares nothing and so disagrees with nothing.
        return !report.Compared() || report.AllAgree() ? 0 : 3;
    } catch (const engine::StorageError& error) {
        std::cerr << "lumbra-sim: " << error.what() << "\n";
        return 1;
    } catch (const std::filesystem::filesystem_error& error) {
        std::cerr << "lumbra-sim: " << error.what() << "\n";
        return 1;
    } catch (const SimFileError& error) {
        std::cerr << "lumbra-sim: " << error.what() << "\n";
        return 1;
    } catch (const TableError& error) {
        std::cerr << "lumbra-sim: " << (line.ConfigFile.empty() ? "the shipped tables" : line.ConfigFile)
                  << ": " << error.what() << "\n";
        return 1;
    } catch (const RewardTableError& error) {
        std::cerr << "lumbra-sim: " << (line.ConfigFile.empty() ? "the shipped tables" : line.ConfigFile)
                  << ": " << error.what() << "\n";
        return 1;
    }
}
