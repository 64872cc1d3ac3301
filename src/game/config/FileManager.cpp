/*
 * Takes control data from text to live state: the text is parsed and built into a separate
 * GameTables, which Apply moves into GameData and the reward manager before it starts the player
 * state. The three-argument InitQuorexConfig tries several sources in turn and checks playability;
 * the other two overloads take a single source and apply whatever builds. Because building works
 * on copies, a refused table leaves the live settings untouched.
 */
#include "game/config/FileManager.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "engine/resources/Resources.h"
#include "engine/storage/KeyValueStore.h"
#include "game/config/ConfigTable.h"
#include "game/config/PlayableTables.h"
#include "game/config/TableError.h"
#include "game/data/GameData.h"

namespace lumbra {
namespace {

// Builds and checks the tables from one source; on a fault, says why in `why`.
std::optional<GameTables> TryTables(const std::string& controlDataJson, std::string& why) {
    try {
        // The live settings are copied in as the base, so a general setting whose row is absent
        // keeps its current value.
        GameTables tables =
            BuildGameTables(ParseControlData(controlDataJson),
                            GameTables{GameData::Instance().GameConfig, GameRewardManager::Instance()});
        CheckPlayable(tables);
        return tables;
    } catch (const TableError& error) {
        why = error.what();
        return std::nullopt;
    }
}

// The control data inside the shipped configuration, or empty when it has none.
std::string ShippedControlData(const std::string& shippedConfigJson) {
    // Broken JSON, an absent member and a member that is not a string all end as empty text.
    // ParseControlData refuses that as invalid JSON, so the caller has one kind of failure to log.
    try {
        const auto config = nlohmann::json::parse(shippedConfigJson);
        const auto found = config.find("ControlData");
        if (found != config.end() && found->is_string()) {
            return found->get<std::string>();
        }
    } catch (const nlohmann::json::exception&) {
    }
    return {};
}

}  // namespace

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

// Both halves go live before InitGameData runs; if that throws, the new tables stay in place and
// the result is false.
bool FileManager::Apply(GameTables tables) {
    GameData& gameData = GameData::Instance();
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

bool FileManager::InitQuorexConfig(const ControlData& data) {
    GameTables tables;
    try {
        tables =
            BuildGameTables(data, GameTables{GameData::Instance().GameConfig, GameRewardManager::Instance()});
    } catch (const TableError& error) {
        engine::Log::Error(std::string("The game tables were not applied: ") + error.what());
        return false;
    }
    return Apply(std::move(tables));
}

bool FileManager::InitQuorexConfig(const std::string& controlDataJson) {
    try {
        return InitQuorexConfig(ParseControlData(controlDataJson));
    } catch (const TableError& error) {
        // Only parsing errors arrive here, since the overload called above catches and logs build
        // errors itself.
        engine::Log::Error(std::string("The game tables were not applied: ") + error.what());
        return false;
    }
}

bool FileManager::InitQuorexConfig(const std::string& serviceControlData,
                                   const std::string& shippedConfigJson, engine::KeyValueStore& store) {
    std::string why;
    if (auto tables = TryTables(serviceControlData, why)) {
        // An unchanged text is not written again, which spares a store write on each start with
        // the same tables.
        if (store.GetString(controlDataCacheKey) != serviceControlData) {
            store.SetString(controlDataCacheKey, serviceControlData);
        }
        // From here the result is Apply's alone: a player state that fails to load does not send
        // the start-up on to the cached tables.
        return Apply(std::move(*tables));
    }
    engine::Log::Error("The service's tables were not applied: " + why);

    const std::string cached = store.GetString(controlDataCacheKey);
    // Tested apart from TryTables so that the log tells an absent cache from a refused one.
    if (cached.empty()) {
        engine::Log::Error("There are no cached tables to fall back to");
    } else if (auto tables = TryTables(cached, why)) {
        engine::Log::Warning("Starting on the cached tables, the last ones that applied");
        return Apply(std::move(*tables));
    } else {
        engine::Log::Error("The cached tables were not applied either: " + why);
    }

    if (auto tables = TryTables(ShippedControlData(shippedConfigJson), why)) {
        engine::Log::Warning("Starting on the shipped tables");
        return Apply(std::move(*tables));
    }
    engine::Log::Error("The shipped tables were not applied either: " + why + "; the game cannot start");
    return false;
}

}  // namespace lumbra
