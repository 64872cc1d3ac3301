/*
 * Turns measured economy figures into four SVG texts and writes them to a folder. Each chart
 * function finds the largest value it must show, builds an SvgChart with it, adds bars, lines or a
 * legend, and takes the text from Finish. The chart object holds the growing markup and the
 * vertical scale, which its constructor fixes, so the top value must be known before anything is
 * drawn. Shapes appear in call order, later ones over earlier ones and all of them over the grid.
 */
#include "game/sim/EconomyPlotSvg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/storage/Files.h"

namespace lumbra {
namespace {

// Picture size and margins in SVG user units. They leave a plot area 670 wide (760 - 70 - 20) and
// 280 high (420 - 50 - 90); the bottom margin is the largest because the slanted level names hang
// there.
constexpr double kWidth = 760;
constexpr double kHeight = 420;
constexpr double kLeft = 70;
constexpr double kRight = 20;
constexpr double kTop = 50;
constexpr double kBottom = 90;
constexpr const char* kColours[] = {"#f5b942", "#e8833a", "#d9534f", "#5b8def",
                                    "#8e6bd6", "#3fb58b", "#9aa0a6"};

std::string SvgNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Reads the input once and appends to a separate string, so the ampersands of the entities it
// writes are not escaped a second time.
std::string SvgEscape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A round step for about five grid lines up to `top`.
double GridStep(double top) {
    // The negated test also catches NaN, which fails every comparison. Zero, negative and
    // non-finite tops get a step of 1, since log10 has no usable answer for them.
    if (!(top > 0) || !std::isfinite(top)) {
        return 1;
    }
    // Takes the smallest round multiple of a power of ten that is not below a fifth of the top.
    // For a top of 12, raw is 2.4 and power is 1, so 1 and 2 are too small and the step is 2.5.
    const double raw = top / 5;
    const double power = std::pow(10, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (factor * power >= raw) {
            return factor * power;
        }
    }
    return 10 * power;
}

// The frame every chart shares: title, axis caption, grid and level names under twelve slots.
class SvgChart {
  public:
    // Sets the scale first, because the grid below calls Y, which divides by mTop. The top is
    // rounded up to a whole number of steps: 12 with a step of 2.5 becomes 12.5. An all-zero
    // series still gets a top of one step, so that division never meets zero. An infinite top must
    // not be passed, as the grid loop would not end.
    SvgChart(const std::string& title, const std::string& axis, const std::array<std::string, 12>& levels,
             double top) {
        mStep = GridStep(top);
        mTop = std::max(mStep, std::ceil(top / mStep) * mStep);
        mOut += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + SvgNumber(kWidth) + "\" height=\"" +
                SvgNumber(kHeight) + "\" viewBox=\"0 0 " + SvgNumber(kWidth) + " " + SvgNumber(kHeight) +
                "\" font-family=\"sans-serif\" font-size=\"12\">\n";
        mOut += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
        mOut += "<text x=\"" + SvgNumber(kLeft) + "\" y=\"24\" font-size=\"16\" font-weight=\"bold\">" +
                SvgEscape(title) + "</text>\n";
        mOut += "<text x=\"14\" y=\"" + SvgNumber(kTop + PlotHeight() / 2) + "\" transform=\"rotate(-90 14 " +
                SvgNumber(kTop + PlotHeight() / 2) + ")\" text-anchor=\"middle\">" + SvgEscape(axis) +
                "</text>\n";
        // The extra half step absorbs the rounding error of repeated addition, which could
        // otherwise drop the topmost grid line.
        for (double value = 0; value <= mTop + mStep / 2; value += mStep) {
            const double y = Y(value);
            mOut += "<line x1=\"" + SvgNumber(kLeft) + "\" x2=\"" + SvgNumber(kWidth - kRight) + "\" y1=\"" +
                    SvgNumber(y) + "\" y2=\"" + SvgNumber(y) + "\" stroke=\"#e3e3e3\"/>\n";
            mOut += "<text x=\"" + SvgNumber(kLeft - 6) + "\" y=\"" + SvgNumber(y + 4) +
                    "\" text-anchor=\"end\">" + SvgNumber(value) + "</text>\n";
        }
        for (std::size_t level = 0; level < levels.size(); ++level) {
            const double x = SlotCentre(level);
            const double y = kHeight - kBottom + 14;
            mOut += "<text x=\"" + SvgNumber(x) + "\" y=\"" + SvgNumber(y) + "\" transform=\"rotate(35 " +
                    SvgNumber(x) + " " + SvgNumber(y) + ")\">" + SvgEscape(levels[level]) + "</text>\n";
        }
    }

    // SVG's y axis grows downwards, hence the "1 -": value 0 maps to 330, the bottom of the plot,
    // and mTop to 50. Values outside the scale are clamped to the plot's edges, so an infinite
    // figure is drawn at the top.
    double Y(double value) const { return kTop + PlotHeight() * (1 - std::clamp(value / mTop, 0.0, 1.0)); }
    double SlotWidth() const { return (kWidth - kLeft - kRight) / 12; }
    double SlotCentre(std::size_t level) const { return kLeft + SlotWidth() * (double(level) + 0.5); }

    // SVG places a rectangle by its upper edge, so y comes from `to` and the height is the
    // distance down to `from`. A negative height is invalid in SVG, so a reversed range gives a
    // bar of height 0.
    void Bar(std::size_t level, double from, double to, const char* colour) {
        const double width = SlotWidth() * 0.6;
        mOut += "<rect x=\"" + SvgNumber(SlotCentre(level) - width / 2) + "\" y=\"" + SvgNumber(Y(to)) +
                "\" width=\"" + SvgNumber(width) + "\" height=\"" +
                SvgNumber(std::max(0.0, Y(from) - Y(to))) + "\" fill=\"" + colour + "\"/>\n";
    }
    void Whisker(std::size_t level, double from, double to) {
        const double x = SlotCentre(level);
        mOut += "<line x1=\"" + SvgNumber(x) + "\" x2=\"" + SvgNumber(x) + "\" y1=\"" + SvgNumber(Y(from)) +
                "\" y2=\"" + SvgNumber(Y(to)) + "\" stroke=\"#333333\" stroke-width=\"1.5\"/>\n";
    }
    void Line(const std::array<double, 12>& values, const char* colour) {
        std::string points;
        for (std::size_t level = 0; level < values.size(); ++level) {
            points += SvgNumber(SlotCentre(level)) + "," + SvgNumber(Y(values[level])) + " ";
        }
        mOut += "<polyline fill=\"none\" stroke=\"" + std::string(colour) +
                "\" stroke-width=\"2\" points=\"" + points + "\"/>\n";
    }
    // Lays the entries out in one row without wrapping, guessing 7 units per byte of the name.
    // "expected" has 8, so the next entry starts 18 + 56 + 10 = 84 units further right.
    void Legend(const std::vector<std::pair<std::string, const char*>>& entries) {
        double x = kLeft + 260;
        for (const auto& [name, colour] : entries) {
            mOut += "<rect x=\"" + SvgNumber(x) + "\" y=\"14\" width=\"10\" height=\"10\" fill=\"" +
                    std::string(colour) + "\"/>\n";
            mOut += "<text x=\"" + SvgNumber(x + 14) + "\" y=\"23\">" + SvgEscape(name) + "</text>\n";
            x += 18 + 7.0 * double(name.size()) + 10;
        }
    }
    std::string Finish() { return mOut + "</svg>\n"; }

  private:
    static double PlotHeight() { return kHeight - kTop - kBottom; }

    std::string mOut;
    double mStep = 1;
    double mTop = 1;
};

// Skips infinities and NaN so that one unreachable level cannot spoil the scale for the others.
// The result is at least 0, even when no value is finite.
double MaxOf(const std::array<double, 12>& values) {
    double top = 0;
    for (const double value : values) {
        if (std::isfinite(value)) {
            top = std::max(top, value);
        }
    }
    return top;
}

std::string CoinsPerSpinSvg(const EconomyPlotData& data) {
    // The scale must cover the mean plus the spread, not just the bars, or the upper whisker ends
    // would be clamped. The lower ends stop at zero: a mean of 30 with a spread of 50 gives a
    // whisker from 0 to 80.
    std::array<double, 12> upper{};
    for (std::size_t i = 0; i < 12; ++i) {
        upper[i] = data.CoinsPerSpin[i] + data.CoinsPerSpinSpread[i];
    }
    SvgChart chart("Coins per spin (bar) and its spread (one standard deviation)", "coins", data.LevelNames,
                   MaxOf(upper));
    for (std::size_t i = 0; i < 12; ++i) {
        chart.Bar(i, 0, data.CoinsPerSpin[i], kColours[0]);
        chart.Whisker(i, std::max(0.0, data.CoinsPerSpin[i] - data.CoinsPerSpinSpread[i]), upper[i]);
    }
    return chart.Finish();
}

std::string BonusMixSvg(const EconomyPlotData& data) {
    SvgChart chart("Bonus mix: share of spins per line", "share of spins", data.LevelNames, 1.0);
    std::vector<std::pair<std::string, const char*>> legend;
    for (std::size_t line = 0; line < data.LineNames.size(); ++line) {
        // The legend and the bars below pick colours by the same line index, which keeps them
        // matched. With more lines than colours, the palette starts again.
        legend.emplace_back(data.LineNames[line], kColours[line % std::size(kColours)]);
    }
    chart.Legend(legend);
    for (std::size_t level = 0; level < 12; ++level) {
        // Stacks the lines of one level, each bar starting where the last ended: shares of 0.3 and
        // 0.2 are drawn from 0 to 0.3 and from 0.3 to 0.5.
        double base = 0;
        for (std::size_t line = 0; line < data.LineShares.size(); ++line) {
            const double share = data.LineShares[line][level];
            chart.Bar(level, base, base + share, kColours[line % std::size(kColours)]);
            base += share;
        }
    }
    return chart.Finish();
}

std::string DaysToFinishSvg(const EconomyPlotData& data) {
    // Both series share one scale, so the larger of their two maxima sets it.
    SvgChart chart("Days from the start to each level's end", "days", data.LevelNames,
                   std::max(MaxOf(data.ExpectedDaysToFinish), MaxOf(data.SimulatedDaysToFinish)));
    chart.Legend({{"expected", kColours[3]}, {"simulated", kColours[1]}});
    chart.Line(data.ExpectedDaysToFinish, kColours[3]);
    chart.Line(data.SimulatedDaysToFinish, kColours[1]);
    return chart.Finish();
}

std::string TicketsPerDaySvg(const EconomyPlotData& data) {
    SvgChart chart("Lotto tickets per day of play", "tickets", data.LevelNames, MaxOf(data.TicketsPerDay));
    for (std::size_t i = 0; i < 12; ++i) {
        chart.Bar(i, 0, data.TicketsPerDay[i], kColours[5]);
    }
    return chart.Finish();
}

}  // namespace

std::vector<PlotFile> EconomyPlotSvgs(const EconomyPlotData& data) {
    return {{"coins-per-spin.svg", CoinsPerSpinSvg(data)},
            {"bonus-mix.svg", BonusMixSvg(data)},
            {"days-to-level.svg", DaysToFinishSvg(data)},
            {"tickets-per-day.svg", TicketsPerDaySvg(data)}};
}

// All four charts are built before the first write, but the writes are separate: if one throws,
// the files written before it stay.
void WriteEconomyPlots(const EconomyPlotData& data, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const PlotFile& file : EconomyPlotSvgs(data)) {
        engine::WriteFileAtomic(folder / file.Name, file.Svg);
    }
}

}  // namespace lumbra
