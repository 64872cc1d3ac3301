#pragma once

#include <string>

#include "game/config/GameTables.h"

namespace engine {
class KeyValueStore;
class Resources;
}  // namespace engine

namespace lumbra {

// Turns the service's control data into the game's settings and reward tables, then starts the
// player state.
class FileManager {
  public:
    static constexpr const char* configPath_Quorex = "Config/Trovana";
    // The control data of the last tables that applied, kept to fall back to.
    static constexpr const char* controlDataCacheKey = "controlDataCache";

    static FileManager& Instance();

    // The shipped default service configuration, its rows joined without separators. Empty, with
    // an error logged, when the asset is missing.
    std::string LoadLocalQuorexConfig(engine::Resources& resources) const;

    // Applies the six tables and then initialises the player state. A faulty table is logged with
    // its table, row, key and cell and changes nothing; the player state then stays uninitialised,
    // which holds the loading screen. Returns whether the tables were applied.
    bool InitQuorexConfig(const ControlData& data);
    // The same from the control-data text the service client hands out.
    bool InitQuorexConfig(const std::string& controlDataJson);
    // The start-up's way: the service's control data if its tables build and are playable (they
    // are then kept in `store` as the cached tables), else the cached tables, else those of the
    // shipped configuration. Each refusal is logged with its reason, and so is the source used.
    bool InitQuorexConfig(const std::string& serviceControlData, const std::string& shippedConfigJson,
                          engine::KeyValueStore& store);

  private:
    bool Apply(GameTables tables);
};

}  // namespace lumbra
