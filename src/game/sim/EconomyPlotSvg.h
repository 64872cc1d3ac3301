#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/sim/EconomyPlots.h"

namespace lumbra {

struct PlotFile {
    std::string Name;  // "coins-per-spin.svg", ...
    std::string Svg;
};

// The console's four economy charts as stand-alone SVG pictures, for people without the console:
// coins per spin with its spread, the bonus mix, the days to finish each level, tickets per day.
std::vector<PlotFile> EconomyPlotSvgs(const EconomyPlotData& data);

// Writes them into `folder` (made if missing); throws engine's FileError naming a file it cannot write.
void WriteEconomyPlots(const EconomyPlotData& data, const std::filesystem::path& folder);

}  // namespace lumbra
