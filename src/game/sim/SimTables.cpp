/*
 * Turns a control-data file into game tables; a failure to read, parse or build them becomes a
 * SimFileError that begins with the file's path. LoadSimGameTables parses the text once to find
 * which of two layouts it has, then hands the control data to the table builder. LoadSimTables
 * keeps just the prize part of that result.
 */
#include "game/sim/SimTables.h"

#include <nlohmann/json.hpp>

#include "engine/storage/Files.h"
#include "engine/storage/Paths.h"
#include "game/config/GameTables.h"
#include "game/config/TableError.h"

namespace lumbra {

GameRewardManager LoadSimTables(const std::filesystem::path& file) {
    return LoadSimGameTables(file).Rewards;
}

GameTables LoadSimGameTables(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::string text;
    try {
        text = engine::ReadFile(file);
    } catch (const std::exception& error) {
        throw SimFileError(name + ": cannot be read: " + error.what());
    }
    try {
        const auto document = nlohmann::json::parse(text);
        // A bare control-data object is used whole. A service configuration carries it as text
        // inside a string member, so that string replaces the file's text here.
        std::string controlData = text;
        if (document.is_object() && document.contains("ControlData")) {
            if (!document["ControlData"].is_string()) {
                throw SimFileError(name + ": \"ControlData\" is not a text");
            }
            controlData = document["ControlData"].get<std::string>();
        }
        return BuildGameTables(ParseControlData(controlData), GameTables{});
    } catch (const nlohmann::json::exception& error) {
        throw SimFileError(name + ": not JSON: " + error.what());
    } catch (const TableError& error) {
        throw SimFileError(name + ": " + error.what());
    }
}

std::filesystem::path ShippedConfigFile() {
    const engine::AssetsSearch search = engine::FindProgramAssets();
    if (!search.found) {
        throw SimFileError(search.Failure() +
                           "; set LUMBRA_ASSETS or name the control-data file with --config");
    }
    return *search.found / "Config" / "Trovana.json";
}

}  // namespace lumbra
