/*
 * Renders a finished LevelReport as a fixed-width table or as one JSON object. Both writers walk
 * the Expected array and use the same index into Simulated, Reached and ConstGameData::ArcadeName,
 * so the four must keep the same level order. Shares are kept from 0 to 1 in the report; the table
 * turns them into percentages, while the JSON passes them on as they are.
 */
#include "game/sim/LevelReportWriter.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "game/levels/ConstGameData.h"

namespace lumbra {
namespace {

// The values go through C varargs, so pass numbers and char pointers, not std::string. The result
// holds at most 199 characters, because snprintf cuts what does not fit.
std::string Line(const char* format, auto... values) {
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

}  // namespace

std::string LevelReportText(const LevelReport& report) {
    std::string out = Line(
        "lumbra-sim --levels: a new player who plays every spin in %d sessions a day (%d recovered spins "
        "each, "
        "%.0f waking hours) and watches %d adverts a day for spins; %d simulated players, seed %llu\n",
        report.SessionsPerDay, report.SpinsPerSession, report.Player.AwakeHours, report.Player.AdvertsPerDay,
        report.Player.Runs, static_cast<unsigned long long>(report.Player.Seed));
    out += "From the start until each level is done (the last: its last step that can be paid).\n";
    out +=
        "expected = the mean flow (every draw at its expected value); simulated = the mean over the "
        "players.\n\n";
    out += Line("%-12s %12s %12s %10s %10s %9s %9s %8s\n", "level", "spins exp", "spins sim", "sess exp",
                "sess sim", "days exp", "days sim", "reached");
    for (std::size_t level = 0; level < report.Expected.size(); ++level) {
        const LevelFigures& e = report.Expected[level];
        const LevelFigures& s = report.Simulated[level];
        // The temporary string gives %s a terminated name and lives until Line returns. A level
        // that no run finished shows zeros in the simulated columns next to 0%; a share of 0.5
        // prints as 50%.
        out += Line("%-12s %12.0f %12.0f %10.1f %10.1f %9.2f %9.2f %7.0f%%\n",
                    std::string(ConstGameData::ArcadeName[level]).c_str(), e.Spins, s.Spins, e.Sessions,
                    s.Sessions, e.Days, s.Days, report.Reached[level] * 100);
    }
    out += Line(
        "\nadverts watched: %.1f a day (simulated); their spins are %.1f%% of all spins and pay %.1f%% "
        "of all coins\n",
        report.AdvertsWatchedPerDay, report.AdvertSpinShare * 100, report.AdvertCoinShare * 100);
    return out;
}

std::string LevelReportJson(const LevelReport& report) {
    // ordered_json keeps the keys in the order they are added, where plain json would sort them.
    nlohmann::ordered_json json;
    json["sessionsPerDay"] = report.SessionsPerDay;
    json["spinsPerSession"] = report.SpinsPerSession;
    json["advertsPerDay"] = report.Player.AdvertsPerDay;
    json["players"] = report.Player.Runs;
    json["seed"] = report.Player.Seed;
    json["advertsWatchedPerDay"] = report.AdvertsWatchedPerDay;
    json["advertSpinShare"] = report.AdvertSpinShare;
    json["advertCoinShare"] = report.AdvertCoinShare;
    json["levels"] = nlohmann::json::array();
    for (std::size_t level = 0; level < report.Expected.size(); ++level) {
        const auto figures = [](const LevelFigures& f) {
            return nlohmann::ordered_json{{"spins", f.Spins}, {"sessions", f.Sessions}, {"days", f.Days}};
        };
        // The level number is the zero-based index; the table shows just the name.
        json["levels"].push_back({{"level", level},
                                  {"name", ConstGameData::ArcadeName[level]},
                                  {"expected", figures(report.Expected[level])},
                                  {"simulated", figures(report.Simulated[level])},
                                  {"reached", report.Reached[level]}});
    }
    return json.dump(2) + "\n";
}

}  // namespace lumbra
