#pragma once

#include <map>
#include <string>
#include <string_view>

#include "game/config/GameConfig.h"
#include "game/reward/GameRewardManager.h"

namespace lumbra {

using ControlData = std::map<std::string, std::string, std::less<>>;

// Everything the six control-data tables decide, built apart from the live settings so that a
// faulty table leaves the game's settings exactly as they were.
struct GameTables {
    GameConfig Config;
    GameRewardManager Rewards;
};

// The control data as the service hands it out: a JSON object whose values are the table texts.
// Throws TableError when it is anything else.
ControlData ParseControlData(std::string_view json);

// Applies the tables "level", "config", "slot", "cannon", "box" and "wheel", in this order, on top
// of `base`. Throws TableError naming the table, row, key and cell of the first fault.
GameTables BuildGameTables(const ControlData& data, GameTables base);

}  // namespace lumbra
