#pragma once

#include <string>

#include "game/sim/LevelSimulator.h"

namespace lumbra {

// The ladder's figures as a readable table, and as one JSON object.
std::string LevelReportText(const LevelReport& report);
std::string LevelReportJson(const LevelReport& report);

}  // namespace lumbra
