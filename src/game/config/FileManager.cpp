#include "game/config/FileManager.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "engine/resources/Resources.h"
#include "game/config/ConfigTable.h"
#include "game/config/TableError.h"
#include "game/data/GameData.h"

namespace lumbra {

FileManager& FileManager::Instance() {
    return engine::ProcessContext::Current().Get<FileManager>();
}

std::string FileManager::LoadLocalQuorexConfig(engine::Resources& resources) const {
    const auto text = resources.LoadText(configPath_Quorex);
    if (!text) {
        engine::Log::Error(std::string("The default service configuration \"") + configPath_Quorex +
                           "\" is missing from the assets");
        return {};
    }
    std::string joined;
    for (const std::string& row : GetStringToConfig(*text, true)) {
        joined += row;
    }
    return joined;
}

bool FileManager::InitQuorexConfig(const ControlData& data) {
    GameData& gameData = GameData::Instance();
    GameTables tables;
    try {
        tables = BuildGameTables(data, GameTables{gameData.GameConfig, GameRewardManager::Instance()});
    } catch (const TableError& error) {
        engine::Log::Error(std::string("The game tables were not applied: ") + error.what());
        return false;
    }
    gameData.GameConfig = std::move(tables.Config);
    GameRewardManager::Instance() = std::move(tables.Rewards);
    try {
        gameData.InitGameData();
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("The player state could not be loaded: ") + error.what());
        return false;
    }
    return true;
}

bool FileManager::InitQuorexConfig(const std::string& controlDataJson) {
    try {
        return InitQuorexConfig(ParseControlData(controlDataJson));
    } catch (const TableError& error) {
        engine::Log::Error(std::string("The game tables were not applied: ") + error.what());
        return false;
    }
}

}  // namespace lumbra
