#pragma once

#include <string>

#include "game/sim/EconomySimulator.h"

namespace lumbra {

// A readable table for people.
std::string SimReportText(const SimReport& report);
// One JSON object for machines; an unreachable figure (a line of weight 0 never opens its game)
// is null.
std::string SimReportJson(const SimReport& report);

}  // namespace lumbra
