/*
 * Writes a finished SimReport as a text table or as one JSON object. Simulated figures stand
 * beside their exact values, with a tolerance and a verdict. Two separate conditions can blank the
 * simulated side: Compared() for the spin figures and BoxesDrawn for the box mix. Exact values are
 * shown either way, since they do not need a draw. Percentages and row numbers from 1 belong to
 * the text; the JSON keeps plain shares and rows from 0.
 */
#include "game/sim/SimReportWriter.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace lumbra {
namespace {

// Indexed by wheel prize kind: 0 to 11 are the signs and 12 is the sun.
constexpr const char* kZodiac[13]{"aries",    "taurus", "gemini",  "cancer",      "leo",
                                  "virgo",    "libra",  "scorpio", "sagittarius", "capricorn",
                                  "aquarius", "pisces", "sun"};

// `format` must hold one conversion for a double. An infinite value, such as one divided by a rate
// of zero, reads as "never" instead of "inf".
std::string Format(const char* format, double value) {
    if (std::isinf(value)) {
        return "never";
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Works from the right, so the places still to be filled do not shift: 1234567 becomes 1234,567
// and then 1,234,567. Meant for counts of zero or more, because a minus sign would be taken for a
// digit.
std::string Grouped(std::int64_t value) {
    std::string digits = std::to_string(value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<std::size_t>(i), ",");
    }
    return digits;
}

// The scale is applied to the value, the exact value and the tolerance alike, so they stay in one
// unit; the verdict is made on the unscaled figure. A rate of 0.05 with scale 100 and "%.4f"
// prints as 5.0000.
std::string Row(const SimReport& report, const std::string& name, const SimFigure& figure, const char* format,
                double scale = 1) {
    char buffer[160];
    // Dashes stand for what was not simulated, the verdict included, so an uncompared figure is
    // not mistaken for a wrong one.
    if (!report.Compared()) {
        std::snprintf(buffer, sizeof buffer, "%-30s %14s %14s %12s  %s\n", name.c_str(), "-",
                      Format(format, figure.Exact * scale).c_str(), "-", "-");
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%-30s %14s %14s %12s  %s\n", name.c_str(),
                  Format(format, figure.Simulated * scale).c_str(),
                  Format(format, figure.Exact * scale).c_str(),
                  Format(format, figure.Tolerance * scale).c_str(), figure.Agrees() ? "yes" : "NO");
    return buffer;
}

// JSON has no infinity, so such a value becomes null.
nlohmann::json Number(double value) {
    return std::isinf(value) ? nlohmann::json(nullptr) : nlohmann::json(value);
}

// Both forms carry the same four keys, so a reader need not test for them. A null under "agrees"
// means not compared, which is different from false.
nlohmann::json FigureJson(const SimReport& report, const SimFigure& figure) {
    if (!report.Compared()) {
        return {{"simulated", nullptr},
                {"exact", Number(figure.Exact)},
                {"tolerance", nullptr},
                {"agrees", nullptr}};
    }
    return {{"simulated", Number(figure.Simulated)},
            {"exact", Number(figure.Exact)},
            {"tolerance", Number(figure.Tolerance)},
            {"agrees", figure.Agrees()}};
}

// Whatever is neither coins nor tickets is called spins. The names also serve as JSON keys and
// values, so a new wording changes the output for machines.
const char* KindName(RewardType type) {
    return type == RewardType::Coin ? "coins" : (type == RewardType::Ticket ? "tickets" : "spins");
}

// The lucky boxes' prize mix, its own small table: the boxes are counted apart from the spins.
std::string BoxMixText(const SimReport& report) {
    std::string out = "\nLucky boxes, for a player who is not organic (" + Grouped(report.BoxesDrawn) +
                      " boxes drawn; tolerance = 5 standard errors over them):\n";
    char line[160];
    for (const BoxKindLine& kind : report.BoxMix) {
        // Gives two lines per prize kind, first the share of boxes that hold it, as a percentage,
        // then the mean amount per box.
        for (const bool share : {true, false}) {
            const SimFigure& figure = share ? kind.Share : kind.CountPerBox;
            const std::string name = share ? std::string("boxes holding ") + KindName(kind.Type) + " (%)"
                                           : std::string(KindName(kind.Type)) + " per box";
            const double scale = share ? 100 : 1;
            const char* format = "%.3f";
            // Row is not used here because it asks Compared(), which is about spins. Boxes have
            // their own count, so they can be compared when the spins are not, and the other way
            // round.
            if (report.BoxesDrawn == 0) {
                std::snprintf(line, sizeof line, "%-30s %14s %14s %12s  %s\n", name.c_str(), "-",
                              Format(format, figure.Exact * scale).c_str(), "-", "-");
            } else {
                std::snprintf(line, sizeof line, "%-30s %14s %14s %12s  %s\n", name.c_str(),
                              Format(format, figure.Simulated * scale).c_str(),
                              Format(format, figure.Exact * scale).c_str(),
                              Format(format, figure.Tolerance * scale).c_str(),
                              figure.Agrees() ? "yes" : "NO");
            }
            out += line;
        }
    }
    return out;
}

// Writes an unbroken run as a range and anything else as a list. The levels must be in ascending
// order without repeats, since just the ends and the count are tested.
std::string Levels(const std::vector<std::int32_t>& levels) {
    if (levels.empty()) {
        return "none";
    }
    // For 0, 1, 2 the span 2 - 0 + 1 equals the 3 entries, which gives "0-2"; for 0, 2 the span is
    // 3 but there are 2 entries, which gives "0,2".
    const bool run = levels.back() - levels.front() + 1 == static_cast<std::int32_t>(levels.size());
    if (run) {
        return levels.size() == 1 ? std::to_string(levels.front())
                                  : std::to_string(levels.front()) + "-" + std::to_string(levels.back());
    }
    std::string out;
    for (const std::int32_t level : levels) {
        out += (out.empty() ? "" : ",") + std::to_string(level);
    }
    return out;
}

// Has the same keys as FigureJson, but the number of boxes drawn decides whether the simulated
// side is null.
nlohmann::json BoxFigureJson(const SimReport& report, const SimFigure& figure) {
    if (report.BoxesDrawn == 0) {
        return {{"simulated", nullptr}, {"exact", figure.Exact}, {"tolerance", nullptr}, {"agrees", nullptr}};
    }
    return {{"simulated", figure.Simulated},
            {"exact", figure.Exact},
            {"tolerance", figure.Tolerance},
            {"agrees", figure.Agrees()}};
}

nlohmann::json BoxMixJson(const SimReport& report) {
    nlohmann::json kinds = nlohmann::json::array();
    for (const BoxKindLine& kind : report.BoxMix) {
        kinds.push_back({{"kind", KindName(kind.Type)},
                         {"share", BoxFigureJson(report, kind.Share)},
                         {"countPerBox", BoxFigureJson(report, kind.CountPerBox)}});
    }
    return {{"boxes", report.BoxesDrawn}, {"kinds", kinds}};
}

// The simulated means per box, as the report gave them before the mix had exact values.
nlohmann::json MeanPerBoxJson(const SimReport& report) {
    // With no boxes drawn the means are 0.0 here, not null as in the box mix, so a reader has to
    // look at the number of boxes to tell the two cases apart.
    nlohmann::json mean = nlohmann::json::object();
    for (const BoxKindLine& kind : report.BoxMix) {
        mean[KindName(kind.Type)] = report.BoxesDrawn == 0 ? 0.0 : kind.CountPerBox.Simulated;
    }
    return mean;
}

std::string WheelRowsText(const SimReport& report) {
    // Without rows the whole section is left out; this also guards the call to front() further
    // down.
    if (report.WheelRows.empty()) {
        return "";
    }
    std::string out =
        "\nWheel games after the first, per wheel weight row (" + Grouped(report.WheelGamesPerRow) +
        " simulated games each).\n"
        "Closing without the advert pays exactly 1 ball; spinning the ring pays its multiplier:\n";
    char line[200];
    std::snprintf(line, sizeof line, "%-5s %-8s %28s %28s  %s\n", "row", "levels", "balls with the ring",
                  "sun share (%)", "agrees");
    out += line;
    for (const WheelRowOdds& row : report.WheelRows) {
        // One verdict for the whole row: the multiplier shares count too, though the table does
        // not print them per row. A NO can therefore stand beside two figures that look right.
        bool agrees = row.SunShare.Agrees() && row.BallsWithRing.Agrees();
        for (const WheelFigure& share : row.MultiplierShare) {
            agrees = agrees && share.Agrees();
        }
        // Prints the simulated value, then the exact one with its tolerance, for example "2.498
        // (2.500 +- 0.030)". The scale applies to the three alike.
        const auto figure = [](const WheelFigure& f, double scale) {
            return Format("%.3f", f.Simulated * scale) + " (" + Format("%.3f", f.Exact * scale) + " +- " +
                   Format("%.3f", f.Tolerance * scale) + ")";
        };
        // Rows are numbered from 1 for readers, as in the report's first line, while the levels
        // keep their indices from 0.
        std::snprintf(line, sizeof line, "%-5d %-8s %28s %28s  %s\n", row.Row + 1, Levels(row.Levels).c_str(),
                      figure(row.BallsWithRing, 1).c_str(), figure(row.SunShare, 100).c_str(),
                      agrees ? "yes" : "NO");
        out += line;
    }
    out += "Multiplier when the ring is spun, exact (simulated in row 1):";
    // The first row stands for the others in this line, so the exact shares printed are those of
    // row 1 as well.
    const WheelRowOdds& first = report.WheelRows.front();
    for (std::size_t m = 0; m < first.MultiplierShare.size(); ++m) {
        // Entry m is the multiplier m + 1. The separator counts on five multipliers: x1 to x4 are
        // followed by a comma and x5 ends the line.
        out += " x" + std::to_string(m + 1) + " " + Format("%.2f", first.MultiplierShare[m].Exact * 100) +
               " % (" + Format("%.2f", first.MultiplierShare[m].Simulated * 100) + " %)" +
               (m + 1 < 5 ? "," : "\n");
    }
    return out;
}

// Takes no report, because the wheel rows are played as games of their own and do not depend on
// Compared().
nlohmann::json WheelFigureJson(const WheelFigure& figure) {
    return {{"simulated", Number(figure.Simulated)},
            {"exact", Number(figure.Exact)},
            {"tolerance", Number(figure.Tolerance)},
            {"agrees", figure.Agrees()}};
}

nlohmann::json WheelRowsJson(const SimReport& report) {
    nlohmann::json rows = nlohmann::json::array();
    for (const WheelRowOdds& row : report.WheelRows) {
        nlohmann::json multipliers = nlohmann::json::array();
        for (std::size_t m = 0; m < row.MultiplierShare.size(); ++m) {
            nlohmann::json share = WheelFigureJson(row.MultiplierShare[m]);
            // Added to the figure's own keys, so the multiplier and its share form one flat
            // object.
            share["multiplier"] = m + 1;
            multipliers.push_back(std::move(share));
        }
        // The row index starts at 0 here, one less than in the text. The closed game's single ball
        // is a fixed value, the same one the text states.
        rows.push_back({{"row", row.Row},
                        {"levels", row.Levels},
                        {"ballsWithRing", WheelFigureJson(row.BallsWithRing)},
                        {"ballsClosed", 1},
                        {"sunShare", WheelFigureJson(row.SunShare)},
                        {"multipliers", multipliers}});
    }
    return rows;
}

}  // namespace

std::string SimReportText(const SimReport& report) {
    // A negative row index means that no weight row is in effect and prints as "none"; index 0
    // prints as row 1.
    std::string out =
        "lumbra-sim: " + Grouped(report.Options.Spins) + " spins, seed " +
        std::to_string(report.Options.Seed) + ", level " + std::to_string(report.Options.Level) +
        " (slot weight row " + (report.SlotRow < 0 ? "none" : std::to_string(report.SlotRow + 1)) +
        ", wheel weight row " + (report.WheelRow < 0 ? "none" : std::to_string(report.WheelRow + 1)) + ")\n";
    out +=
        report.Compared()
            ? "Figures over the " + Grouped(report.DrawnSpins) +
                  " spins after the scripted start; exact = from the weights; tolerance = 5 standard "
                  "errors.\n\n"
            : std::string(
                  "No spins after the scripted start, so nothing to compare; exact = from the weights.\n\n");
    char header[160];
    // The column widths repeat those in Row and must be changed together with them, or the
    // headings no longer stand over their figures.
    std::snprintf(header, sizeof header, "%-30s %14s %14s %12s  %s\n", "figure", "simulated", "exact",
                  "tolerance", "agrees");
    out += header;
    out += Row(report, "coins per spin (mean)", report.CoinsPerSpin, "%.3f");
    out += Row(report, "coins per spin (spread)", report.CoinsPerSpinSpread, "%.3f");
    // Rates are stored from 0 to 1, hence the scale of 100 to match the percent sign in the name.
    for (const SymbolLine& line : report.Lines) {
        out +=
            Row(report, std::string("hit rate ") + CellCodeName(line.Code) + " (%)", line.Rate, "%.4f", 100);
    }
    out += Row(report, "spins per cannon game", report.SpinsPerCannon, "%.3f");
    out += Row(report, "spins per wheel game", report.SpinsPerWheel, "%.3f");
    out += Row(report, "spins per box game", report.SpinsPerBox, "%.3f");

    out += "\nScripted start of a new player:";
    if (report.ScriptedStart.empty()) {
        out += " none";
    }
    for (const ScriptedSpin& spin : report.ScriptedStart) {
        out += " spin " + std::to_string(spin.Spin) + " " + CellCodeName(spin.Code) + ";";
    }
    out += "\n";
    // A negative kind means that there is no first game to tell of, so the line is left out. A
    // kind past the sun prints as "?" instead of reading beyond the names.
    if (report.FirstWheelKind >= 0) {
        const auto kind = static_cast<std::size_t>(report.FirstWheelKind);
        out += "First wheel game: " + std::string(kind < 13 ? kZodiac[kind] : "?") + " x" +
               std::to_string(report.FirstWheelMultiplier) + " (when the ring is spun)\n";
    }
    out += BoxMixText(report);
    out += "Wheel games after the first paying sun balls: " + Format("%.2f", report.WheelSunShare * 100) +
           " %\n";
    out += WheelRowsText(report);
    // With 10 scripted spins and 10 or fewer asked for, nothing was drawn from the weights, so the
    // text asks for more than 10 instead of giving a verdict.
    if (!report.Compared()) {
        out += "Too few spins for a comparison: all " + Grouped(report.Options.Spins) +
               " were the scripted start; ask for more than " + std::to_string(report.ScriptedStart.size()) +
               " to compare the draws with their exact values.\n";
    } else {
        out += report.AllAgree() ? "Every figure agrees with its exact value.\n"
                                 : "SOME FIGURES DISAGREE WITH THEIR EXACT VALUES.\n";
    }
    return out;
}

// Plain json sorts its keys, so the order in which they are listed below does not show in the
// output.
std::string SimReportJson(const SimReport& report) {
    nlohmann::json lines = nlohmann::json::array();
    for (const SymbolLine& line : report.Lines) {
        lines.push_back({{"line", CellCodeName(line.Code)},
                         {"hits", line.Hits},
                         {"rate", FigureJson(report, line.Rate)}});
    }
    nlohmann::json scripted = nlohmann::json::array();
    for (const ScriptedSpin& spin : report.ScriptedStart) {
        scripted.push_back({{"spin", spin.Spin}, {"line", CellCodeName(spin.Code)}});
    }
    // The library reads a braced list as an object when its items are pairs that start with a
    // string. An entry of another shape would turn the whole report into an array.
    const nlohmann::json out{
        {"spins", report.Options.Spins},
        {"seed", report.Options.Seed},
        {"level", report.Options.Level},
        {"slotWeightRow", report.SlotRow},
        {"wheelWeightRow", report.WheelRow},
        {"drawnSpins", report.DrawnSpins},
        {"coinsPerSpin", FigureJson(report, report.CoinsPerSpin)},
        {"coinsPerSpinSpread", FigureJson(report, report.CoinsPerSpinSpread)},
        {"lines", lines},
        {"spinsPerCannonGame", FigureJson(report, report.SpinsPerCannon)},
        {"spinsPerWheelGame", FigureJson(report, report.SpinsPerWheel)},
        {"spinsPerBoxGame", FigureJson(report, report.SpinsPerBox)},
        {"scriptedStart", scripted},
        {"firstWheelGame", {{"kind", report.FirstWheelKind}, {"multiplier", report.FirstWheelMultiplier}}},
        {"meanPerBox", MeanPerBoxJson(report)},
        {"boxMix", BoxMixJson(report)},
        {"wheelSunShare", report.WheelSunShare},
        {"wheelGamesPerRow", report.WheelGamesPerRow},
        {"wheelRows", WheelRowsJson(report)},
        {"compared", report.Compared()},
        // null: nothing was compared (every spin was the scripted start).
        {"agrees", report.Compared() ? nlohmann::json(report.AllAgree()) : nlohmann::json(nullptr)},
    };
    return out.dump(2) + "\n";
}

}  // namespace lumbra
