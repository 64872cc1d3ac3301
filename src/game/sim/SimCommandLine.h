#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "game/sim/EconomySimulator.h"

namespace lumbra {

struct SimCommandLine {
    SimOptions Options;
    // The control-data file; empty: the shipped default service configuration.
    std::string ConfigFile;
    bool Json = false;
    bool Progress = true;
    bool Help = false;
    // The zodiac ladder's time instead of the spin figures; Players simulated for it.
    bool Levels = false;
    std::int32_t Players = 200;
    // The economy charts per level instead: as SVG files into PlotFolder, or as one JSON object.
    std::string PlotFolder;
    bool PlotJson = false;
    // Whether --spins and --players were given: the charts have smaller defaults of their own.
    bool SpinsGiven = false;
    bool PlayersGiven = false;
};

struct SimCommandLineError {
    std::string Message;
};

// Reads the simulator's flags, "--flag value" or "--flag=value".
std::variant<SimCommandLine, SimCommandLineError> ParseSimCommandLine(const std::vector<std::string>& args);
std::string SimUsage();

}  // namespace lumbra
