#pragma once

#include <filesystem>
#include <stdexcept>

#include "game/config/GameTables.h"
#include "game/reward/GameRewardManager.h"

namespace lumbra {

// A control-data file the simulator cannot use; the message starts with the file's name.
class SimFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The prize tables from a service configuration (its "ControlData" member) or from a bare
// control-data object, built by the game's own table loader.
GameRewardManager LoadSimTables(const std::filesystem::path& file);
// Every table of such a file: the prize tables with the general settings and the level costs.
GameTables LoadSimGameTables(const std::filesystem::path& file);

// The shipped default service configuration next to the running program's build tree.
std::filesystem::path ShippedConfigFile();

}  // namespace lumbra
