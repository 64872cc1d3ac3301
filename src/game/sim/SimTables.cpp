#include "game/sim/SimTables.h"

#include <nlohmann/json.hpp>

#include "engine/storage/Files.h"
#include "engine/storage/Paths.h"
#include "game/config/GameTables.h"
#include "game/config/TableError.h"

namespace lumbra {

GameRewardManager LoadSimTables(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::string text;
    try {
        text = engine::ReadFile(file);
    } catch (const std::exception& error) {
        throw SimFileError(name + ": cannot be read: " + error.what());
    }
    try {
        const auto document = nlohmann::json::parse(text);
        std::string controlData = text;
        if (document.is_object() && document.contains("ControlData")) {
            if (!document["ControlData"].is_string()) {
                throw SimFileError(name + ": \"ControlData\" is not a text");
            }
            controlData = document["ControlData"].get<std::string>();
        }
        return BuildGameTables(ParseControlData(controlData), GameTables{}).Rewards;
    } catch (const nlohmann::json::exception& error) {
        throw SimFileError(name + ": not JSON: " + error.what());
    } catch (const TableError& error) {
        throw SimFileError(name + ": " + error.what());
    }
}

std::filesystem::path ShippedConfigFile() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    const auto assets = error ? std::nullopt : engine::FindAssetsNear(program);
    if (!assets) {
        throw SimFileError("no assets folder near the program; name the control-data file with --config");
    }
    return *assets / "Config" / "Trovana.json";
}

}  // namespace lumbra
